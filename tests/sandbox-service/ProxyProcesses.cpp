#include "ProxyProcesses.h"

#include "ProcessTestSupport.h"

#include <QFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

// A socket bound to a free loopback port; -1 on failure.
int bindLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, which lets the system choose a free one; getsockname
    // then reads back which one it was.
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The socket may exist although bind or getsockname failed. The port is left untouched on
        // this path, so the caller keeps its own start value.
        if (fd >= 0) ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Tries a real connection and closes it at once, so the answer holds for this moment only.
bool acceptsConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
}

// Runs a program to its end with the input on its standard input. It gives -1 when the program
// does not start or crashes, so callers need only compare with 0.
int run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return -1;
    process.write(input);
    // Without the end of input a program that reads until then, such as chpasswd, would go on
    // waiting.
    process.closeWriteChannel();
    process.waitForFinished();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

// The socket is closed again so that the proxy can bind the port itself; nothing reserves it in
// between. The result is 0 when no port could be bound.
int freeLoopbackPort() {
    int port = 0;
    const int fd = bindLoopback(&port);
    if (fd >= 0) ::close(fd);
    return port;
}

QString proxyProgram(const QString& name) {
    const QString inPath = QStandardPaths::findExecutable(name);
    // The sbin folders are often missing from the PATH of ordinary users, hence the second search.
    return inPath.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin"}) : inPath;
}

ProxyProcess::~ProxyProcess() { stop(); }

void ProxyProcess::start(const QString& program, const QStringList& arguments) {
    process.setStandardOutputFile(folder + "/output.txt");
    // Both streams go to one file; Append keeps the opening for the error stream from emptying it.
    process.setStandardErrorFile(folder + "/output.txt", QIODevice::Append);
    // dante forks helpers: the group is stopped as one.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    // A program that is missing or cannot be started leaves ready false.
    if (!process.waitForStarted()) return;
    // The wait also ends when the process dies, for instance over a bad configuration, instead of
    // using up the time limit. The state is therefore checked once more afterwards.
    ready = waitFor([&] { return process.state() == QProcess::NotRunning || acceptsConnections(listenPort); }, 10000) &&
            process.state() == QProcess::Running;
}

QString ProxyProcess::log() const {
    return QString::fromUtf8(readFile(logPath)) + QString::fromUtf8(readFile(folder + "/output.txt"));
}

bool ProxyProcess::logShows(const QString& text) const {
    return waitFor([&] { return log().contains(text); }, 5000);
}

void ProxyProcess::stop() {
    // Needed for more than speed: without a process the id is 0, and kill with -0 would signal the
    // test's own process group.
    if (process.state() == QProcess::NotRunning) return;
    // Kept in a variable because processId() is 0 once the process has ended, while the group is
    // signalled again at the end. The id is also that of the group, since setpgid(0, 0) made the
    // child its leader.
    const pid_t group = pid_t(process.processId());
    ::kill(-group, SIGTERM);
    // SIGTERM gets 10 seconds to work before SIGKILL follows.
    if (!process.waitForFinished(10000)) {
        ::kill(-group, SIGKILL);
        process.waitForFinished();
    }
    // Helpers that outlived the leader of the group.
    ::kill(-group, SIGKILL);
}

TinyproxyProcess::TinyproxyProcess(const QString& folder, int targetPort, const QString& user,
                                   const QString& password) {
    this->folder = folder;
    logPath = folder + "/tinyproxy.log";
    listenPort = freeLoopbackPort();
    QString config = QStringLiteral(
                         "Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\nConnectPort %2\nLogFile \"%3\"\n"
                         "LogLevel Connect\nMaxClients 20\nTimeout 60\n")
                         .arg(listenPort)
                         .arg(targetPort)
                         .arg(logPath);
    // Without this line tinyproxy asks nobody for a password.
    if (!user.isEmpty()) config += QStringLiteral("BasicAuth %1 %2\n").arg(user, password);
    writeText(folder + "/tinyproxy.conf", config);
    // With -d tinyproxy stays in the foreground, so the QProcess keeps watching the proxy itself.
    start(proxyProgram("tinyproxy"), {"-d", "-c", folder + "/tinyproxy.conf"});
}

DanteProcess::DanteProcess(const QString& folder) {
    this->folder = folder;
    logPath = folder + "/danted.log";
    listenPort = freeLoopbackPort();
    // Only root may change users; another user runs it as itself.
    const QString users = ::geteuid() == 0 ? "user.privileged: root\nuser.unprivileged: nobody\n" : "";
    // For root, %2 becomes the two user lines; otherwise it is empty and logoutput follows
    // directly.
    writeText(folder + "/danted.conf",
              QStringLiteral("internal: 127.0.0.1 port = %1\nexternal: 127.0.0.1\n"
                             "socksmethod: username none\nclientmethod: none\n%2logoutput: %3\n"
                             "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  log: connect error\n}\n"
                             "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  protocol: tcp\n"
                             "  log: connect error\n}\n")
                  .arg(listenPort)
                  .arg(users, logPath));
    start(proxyProgram("danted"), {"-f", folder + "/danted.conf", "-p", folder + "/danted.pid", "-N", "1"});
}

SilentListener::SilentListener() {
    socket = bindLoopback(&listenPort);
    // The system completes up to about 16 waiting connections by itself although accept is never
    // called, so clients connect and then hear nothing.
    if (socket >= 0) ::listen(socket, 16);
}

SilentListener::~SilentListener() {
    if (socket >= 0) ::close(socket);
}

TemporaryAccount::TemporaryAccount(const QString& name, const QString& password) : name(name) {
    if (::geteuid() != 0) {
        why = "a local account can only be made by root";
        return;
    }
    const QString useradd = proxyProgram("useradd");
    const QString chpasswd = proxyProgram("chpasswd");
    if (useradd.isEmpty() || chpasswd.isEmpty()) {
        why = "useradd or chpasswd is missing";
        return;
    }
    if (run(useradd, {"--no-create-home", "--shell", "/usr/sbin/nologin", name}) != 0) {
        why = "useradd " + name + " failed";
        return;
    }
    // Set before the password is given, so the destructor removes the account even if chpasswd
    // fails. If useradd fails, as for a name already taken, it stays false and the existing
    // account is left alone.
    made = true;
    // The password goes through standard input and so does not appear in the process list.
    if (run(chpasswd, {}, (name + ':' + password + '\n').toUtf8()) != 0) why = "chpasswd failed";
}

TemporaryAccount::~TemporaryAccount() {
    if (made) run(proxyProgram("userdel"), {name});
}
