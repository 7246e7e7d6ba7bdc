#pragma once

#include <QProcess>
#include <QString>

// Proxy servers run by a test on loopback: tinyproxy (HTTP CONNECT) and dante
// (SOCKS4 and SOCKS5), each in a folder of the test with its configuration and
// its log, stopped with its whole process group at the latest on destruction.

// A loopback port nobody listens on right now.
int freeLoopbackPort();

// The installed program, looked up in PATH and the system's sbin folders; empty when missing.
QString proxyProgram(const QString& name);

class ProxyProcess {
public:
    ~ProxyProcess();
    bool isReady() const { return ready; }
    int port() const { return listenPort; }
    QString log() const;
    // Waits until the log holds the text (log lines of a finished transfer may come a little later).
    bool logShows(const QString& text) const;
    void stop();

protected:
    // Starts the program in a process group of its own and waits until its port takes connections.
    void start(const QString& program, const QStringList& arguments);
    QString folder;
    QString logPath;
    int listenPort = 0;

private:
    QProcess process;
    bool ready = false;
};

// tinyproxy letting CONNECT through to one port only; with a user, only
// requests that give that user and password (Basic) pass.
class TinyproxyProcess : public ProxyProcess {
public:
    TinyproxyProcess(const QString& folder, int targetPort, const QString& user = {}, const QString& password = {});
};

// danted taking SOCKS4 and SOCKS5 clients from loopback; SOCKS5 clients that
// give a user name are checked against the system's accounts.
class DanteProcess : public ProxyProcess {
public:
    explicit DanteProcess(const QString& folder);
};

// A silent peer: it listens, so connections open, but it never answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int port() const { return listenPort; }

private:
    int socket = -1;
    int listenPort = 0;
};

// A local account made for one test (only root can make one); removed on destruction.
class TemporaryAccount {
public:
    TemporaryAccount(const QString& name, const QString& password);
    ~TemporaryAccount();
    // The account exists and has the password.
    bool isUsable() const { return made && why.isEmpty(); }
    QString failure() const { return why; }

private:
    QString name;
    bool made = false;
    QString why;
};
