#pragma once

#include "ScopedEnvironment.h"

#include <QCoreApplication>
#include <QString>

// The application object that keyring calls need on the main thread; made once
// for the test program.
inline QCoreApplication& testApplication() {
    static int argc = 1;
    static char name[] = "velmora-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// A session bus address where nothing listens: no keyring answers, and a test
// never reaches the keyring of the user running it.
struct WithoutKeyring {
    explicit WithoutKeyring(const QString& folder)
        : bus("DBUS_SESSION_BUS_ADDRESS", qPrintable("unix:path=" + folder + "/no-session-bus")) {
        testApplication();
    }
    ScopedEnvironment bus;
};
