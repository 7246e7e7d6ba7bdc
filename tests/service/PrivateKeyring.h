#pragma once

#include "support/PrivateSessionBus.h"

#include <QProcess>
#include <QString>

// A desktop keyring of the test's own: a session bus (dbus-daemon) and the
// GNOME keyring's Secret Service on it, unlocked, with its files below the
// test's folder. The process's session bus address points at it; set up
// before anything of the process talks to a session bus. Stopped on
// destruction.
class PrivateKeyring {
public:
    explicit PrivateKeyring(const QString& folder);
    ~PrivateKeyring();

    // Empty when the keyring runs; otherwise why not.
    QString failure() const { return why; }

private:
    PrivateSessionBus bus;
    QProcess keyring;
    QString why;
};
