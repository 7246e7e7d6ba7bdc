#pragma once

#include <QProcess>
#include <QString>

// A session bus of the test's own (dbus-daemon), its socket below the given
// folder, so a test never reaches the bus of the user running it. Stopped on
// destruction.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QString& folder);
    ~PrivateSessionBus();

    // The bus address for DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return busAddress; }
    // Empty when the bus runs; otherwise why not.
    QString failure() const { return why; }

private:
    QProcess bus;
    QString busAddress;
    QString why;
};

// Ends a test program's process: asked to terminate first, killed after a while.
void stopProcess(QProcess& process);
