#include "PrivateKeyring.h"

#include "ProcessTestSupport.h"

#include <QDir>
#include <QStandardPaths>

namespace {

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace

PrivateKeyring::PrivateKeyring(const QString& folder) {
    const QString busProgram = QStandardPaths::findExecutable("dbus-daemon");
    const QString keyringProgram = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (busProgram.isEmpty() || keyringProgram.isEmpty()) {
        why = "dbus-daemon or gnome-keyring-daemon is not installed";
        return;
    }
    QDir().mkpath(folder + "/data");
    QDir().mkpath(folder + "/run");
    QFile::setPermissions(folder + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString address = "unix:path=" + folder + "/run/bus";

    bus.setProcessChannelMode(QProcess::MergedChannels);
    bus.start(busProgram, {"--session", "--nofork", "--address=" + address, "--print-address=1"});
    if (!bus.waitForStarted() || !waitFor([&] { return QFile::exists(folder + "/run/bus"); }, 10000)) {
        why = "dbus-daemon did not start: " + QString::fromUtf8(bus.readAll());
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", folder + "/data");
    environment.insert("XDG_RUNTIME_DIR", folder + "/run");
    keyring.setProcessEnvironment(environment);
    keyring.setProcessChannelMode(QProcess::MergedChannels);
    keyring.start(keyringProgram, {"--foreground", "--components=secrets", "--unlock"});
    if (!keyring.waitForStarted()) {
        why = "gnome-keyring-daemon did not start";
        return;
    }
    // The password of the new login keyring, which it creates unlocked.
    keyring.write("velmora-test");
    keyring.waitForBytesWritten();
    keyring.closeWriteChannel();
    if (!waitFor([&] { return QFile::exists(folder + "/run/keyring/control"); }, 10000))
        why = "gnome-keyring-daemon did not come up: " + QString::fromUtf8(keyring.readAll());
}

PrivateKeyring::~PrivateKeyring() {
    stopProcess(keyring);
    stopProcess(bus);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
