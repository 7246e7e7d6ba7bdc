/*
 * Starts a dbus-daemon on a socket in the given folder and stops it on destruction; a failed start
 * leaves its reason in failure() instead of throwing.
 */
#include "support/PrivateSessionBus.h"

#include "ProcessTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

PrivateSessionBus::PrivateSessionBus(const QString& folder) {
    const QString program = QStandardPaths::findExecutable("dbus-daemon");
    if (program.isEmpty()) {
        why = "dbus-daemon is not installed";
        return;
    }
    QDir().mkpath(folder);
    const QString socket = folder + "/bus";
    busAddress = "unix:path=" + socket;
    bus.setProcessChannelMode(QProcess::MergedChannels);
    // --nofork keeps the daemon this object's own child, so stopProcess() reaches it.
    bus.start(program, {"--session", "--nofork", "--address=" + busAddress, "--print-address=1"});
    // A started process may not listen yet; the socket file shows that it does.
    if (!bus.waitForStarted() || !waitFor([&] { return QFile::exists(socket); }, 10000))
        why = "dbus-daemon did not start: " + QString::fromUtf8(bus.readAll());
}

PrivateSessionBus::~PrivateSessionBus() { stopProcess(bus); }
