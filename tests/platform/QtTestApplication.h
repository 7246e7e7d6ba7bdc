#pragma once

#include <QCoreApplication>

// Event loops, timers and socket notifiers need an application object; the
// GoogleTest main does not create one, so the first test that needs it does.
inline void ensureQtApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}
