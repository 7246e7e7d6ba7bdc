/*
 * Runs a gnome-keyring-daemon on a session bus of its own and points the process's
 * DBUS_SESSION_BUS_ADDRESS at that bus. When a program is missing or does not come up, the
 * constructor leaves the reason in why, which failure() hands out. The destructor stops the daemon
 * first; bus is destroyed after it.
 */
#include "PrivateKeyring.h"

#include "ProcessTestSupport.h"

#include <QDir>
#include <QStandardPaths>

PrivateKeyring::PrivateKeyring(const QString& folder) : bus(folder + "/run") {
    const QString keyringProgram = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (keyringProgram.isEmpty()) {
        why = "gnome-keyring-daemon is not installed";
        return;
    }
    if (!bus.failure().isEmpty()) {
        why = bus.failure();
        return;
    }
    QDir().mkpath(folder + "/data");
    QFile::setPermissions(folder + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    // Taken after the qputenv above, so the daemon inherits the private bus address.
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
    // With --unlock the daemon reads the password up to the end of its input, so it would wait on
    // an open channel.
    keyring.closeWriteChannel();
    if (!waitFor([&] { return QFile::exists(folder + "/run/keyring/control"); }, 10000))
        why = "gnome-keyring-daemon did not come up: " + QString::fromUtf8(keyring.readAll());
}

PrivateKeyring::~PrivateKeyring() {
    stopProcess(keyring);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
