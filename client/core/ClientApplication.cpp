/*
 * Constructs the Qt application object for the duration of the call and returns 0.
 */
#include "client/core/ClientApplication.h"

#include <QApplication>

int runClient(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return 0;
}
