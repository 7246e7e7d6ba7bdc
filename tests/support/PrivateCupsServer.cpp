/*
 * Runs a private cupsd for tests and drives it with CUPS' own command-line programs. start() lays
 * out the folder tree and both configuration files, launches the scheduler and waits until lpstat
 * reports it; the queue and job methods depend on that tree and that scheduler, so it comes first.
 * Their programs go through run(), whose environment points at the socket below the folder, and
 * runAs() puts a change of user in front. print() returns the job id that waitForJobEnd() then
 * looks for in the error log, its only source for the job's result.
 */
#include "support/PrivateCupsServer.h"

#include "ProcessTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port that was free a moment ago.
int freeLoopbackPort() {
    // The port stays 0 in the zeroed address, so bind() lets the kernel choose a free one and
    // getsockname() tells which. The socket is closed before returning because cupsd has to bind
    // the port itself. A result of 0 means that one of the calls failed.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(sock);
    return port;
}

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
}

}  // namespace

PrivateCupsServer::PrivateCupsServer(const QString& folder) : folder(folder) {}

PrivateCupsServer::~PrivateCupsServer() {
    if (cupsd.state() == QProcess::NotRunning) return;
    cupsd.terminate();  // SIGTERM to its process id
    // After a kill the wait below still collects the process; after a normal end it returns at
    // once.
    if (!cupsd.waitForFinished(20000)) cupsd.kill();
    cupsd.waitForFinished();
}

QString PrivateCupsServer::start() {
    const QString cupsdProgram = QStringLiteral("/usr/sbin/cupsd");
    if (!QFile::exists(cupsdProgram)) return QStringLiteral("cupsd is not installed (package cups-daemon)");
    if (::geteuid() != 0) return QStringLiteral("only root can start a cupsd that runs as lp");
    const group* lp = ::getgrnam("lp");
    if (!lp) return QStringLiteral("there is no group lp for cupsd");

    // cupsd (user lp) must reach everything below the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir dir(folder);
    for (const char* writable : {"spool", "cache", "state", "log", "run"}) {
        dir.mkpath(writable);
        const QByteArray path = QFile::encodeName(dir.filePath(writable));
        // Set explicitly because mkpath creates folders under the process's umask. Root stays the
        // owner, and the group lp gets write access through mode 0775.
        if (::chown(path.constData(), 0, lp->gr_gid) != 0 || ::chmod(path.constData(), 0775) != 0)
            return QStringLiteral("cannot give %1 to the group lp").arg(writable);
    }
    // This also creates serverbin itself, which the links below need. The backend folder is a real
    // one with a link per backend, so a backend added here does not land in /usr/lib/cups; the
    // other parts are linked as whole folders.
    dir.mkpath("serverbin/backend");
    for (const QString part : {"filter", "daemon", "driver", "notifier"})
        QFile::link("/usr/lib/cups/" + part, dir.filePath("serverbin/" + part));
    for (const QFileInfo& backend : QDir("/usr/lib/cups/backend").entryInfoList(QDir::Files))
        QFile::link(backend.filePath(), backendFolder() + '/' + backend.fileName());

    // A single arg() replaces every %1, so all these paths follow the folder.
    writeText(dir.filePath("cups-files.conf"), QStringLiteral("User lp\n"
                                                              "Group lp\n"
                                                              "ServerRoot %1\n"
                                                              "RequestRoot %1/spool\n"
                                                              "TempDir %1/spool\n"
                                                              "CacheDir %1/cache\n"
                                                              "StateDir %1/state\n"
                                                              "ServerBin %1/serverbin\n"
                                                              "DataDir /usr/share/cups\n"
                                                              "ErrorLog %1/log/error_log\n"
                                                              "AccessLog %1/log/access_log\n"
                                                              "PageLog %1/log/page_log\n")
                                                   .arg(folder));
    writeText(dir.filePath("cupsd.conf"),
              QStringLiteral("Listen 127.0.0.1:%1\n"
                             "Listen %2/run/cups.sock\n"
                             "LogLevel info\n"
                             "WebInterface No\n"
                             "Browsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow 127.0.0.1\n"
                             "</Location>\n")
                  .arg(freeLoopbackPort())
                  .arg(folder));

    cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground. Otherwise it would fork away, and neither the state checks
    // nor the destructor would reach the real scheduler.
    cupsd.start(cupsdProgram, {"-f", "-c", dir.filePath("cupsd.conf"), "-s", dir.filePath("cups-files.conf")});
    if (!cupsd.waitForStarted()) return QStringLiteral("cupsd did not start: ") + cupsd.errorString();
    // The wait also ends when cupsd exits, so that a rejected configuration does not use up the
    // whole waiting time. A true result therefore does not yet mean success, and the state is
    // checked again afterwards.
    const bool answers = waitFor(
        // lpstat -r ends with 0 also while the scheduler is not reachable yet.
        [this] {
            return cupsd.state() == QProcess::NotRunning ||
                   run("/usr/bin/lpstat", {"-r"}).output.contains("scheduler is running");
        });
    if (cupsd.state() == QProcess::NotRunning || !answers)
        return QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(cupsd.readAll()) + errorLog();
    return {};
}

QProcessEnvironment PrivateCupsServer::clientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CUPS' clients take a server name that begins with a slash as a domain socket, so the folder
    // has to be an absolute path.
    environment.insert("CUPS_SERVER", folder + "/run/cups.sock");
    return environment;
}

// Needs the tree and the cupsd.conf that start() writes, since the script is pointed at both.
PrivateCupsServer::Run PrivateCupsServer::installPrinters(const QString& spoolRoot) const {
    return run(VELMORA_SOURCE_DIR "/scripts/install-printers",
               {"--program-folder", VELMORA_PROGRAM_DIR, "--spool-root", spoolRoot, "--backend-folder", backendFolder(),
                "--cupsd-conf", configurationFile()});
}

PrivateCupsServer::Run PrivateCupsServer::run(const QString& program, const QStringList& args) const {
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    process.waitForFinished(60000);
    // exitStatus() alone is not enough: it reads NormalExit from the start, so a program still
    // running after 60 seconds would look ended. Both that case and a crash give -1, with the
    // output so far. A program still running is killed when the QProcess is destroyed.
    const bool ended = process.exitStatus() == QProcess::NormalExit && process.state() == QProcess::NotRunning;
    return {ended ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

// Builds one command line in which setsid starts setpriv, which takes on the account's ids and
// groups and then becomes the program. --wait makes setsid stay until the end and pass on the exit
// status, so the exit code is the program's own.
PrivateCupsServer::Run PrivateCupsServer::runAs(const QString& user, const QString& program,
                                                const QStringList& args) const {
    const passwd* account = ::getpwnam(user.toUtf8().constData());
    if (!account) return {-1, "no account " + user};
    // No change of user is needed here, and setpriv could not make one without root.
    if (account->pw_uid == ::geteuid()) return run(program, args);
    // In a session of its own, without a terminal: a client that CUPS asks
    // for a password fails instead of prompting.
    return run("/usr/bin/setsid", QStringList{"--wait", "/usr/bin/setpriv", "--reuid", QString::number(account->pw_uid),
                                              "--regid", QString::number(account->pw_gid), "--init-groups", program} +
                                      args);
}

int PrivateCupsServer::print(const QString& queue, const QString& user, const QString& title, const QString& file,
                             const QStringList& lpOptions) const {
    // The options go before the file name, which stays the last argument.
    const Run lp = runAs(user, "/usr/bin/lp", QStringList{"-d", queue, "-t", title} + lpOptions + QStringList{file});
    // "request id is Velmora-12 (1 file(s))"
    const QRegularExpressionMatch id = QRegularExpression("request id is .*-(\\d+) ").match(lp.output);
    // The greedy pattern takes the digits after the last fitting dash, so a queue name may hold
    // dashes and digits itself: "request id is Brief-7-12 (1 file(s))" gives 12.
    return lp.exitCode == 0 && id.hasMatch() ? id.captured(1).toInt() : -1;
}

PrivateCupsServer::JobEnd PrivateCupsServer::waitForJobEnd(int jobId) const {
    // The closing bracket belongs to the search text, so job 1 does not match the lines of job 12.
    const QString job = QStringLiteral("[Job %1] ").arg(jobId);
    // The job prefix is escaped because its brackets would otherwise form a character class.
    const QRegularExpression end(QRegularExpression::escape(job) +
                                 "(Job completed\\.|Backend returned status (\\d+)|Job stopped)");
    JobEnd result;
    waitFor(
        [&] {
            // The whole log is searched again on each try, and the first ending in it counts.
            // Group 2 is filled only for a returned status: "Backend returned status 4" gives 4,
            // "Job completed." gives 0, and "Job stopped" leaves -1.
            const QRegularExpressionMatch match = end.match(errorLog());
            if (!match.hasMatch()) return false;
            if (match.captured(1) == "Job completed.") result.backendStatus = 0;
            if (!match.captured(2).isEmpty()) result.backendStatus = match.captured(2).toInt();
            return true;
        },
        60000);
    // Read afresh after the wait, and also after a timeout, so a job that never ended still brings
    // its lines for the failure message.
    for (const QString& line : errorLog().split('\n'))
        if (line.contains(job)) result.log += line + '\n';
    return result;
}

QString PrivateCupsServer::errorLog() const { return QString::fromUtf8(readFile(folder + "/log/error_log")); }

QString PrivateCupsServer::addFileQueue(const QString& queue, const QString& jobsFolder) const {
    // cupsd and the backend run as lp and must reach the folder.
    QDir().mkpath(jobsFolder);
    // QFile's permission digits are hexadecimal, for owner, current user, group and others: 0x7777
    // is mode 0777.
    QFile::setPermissions(jobsFolder, QFile::Permissions(0x7777));
    const QString backend = backendFolder() + "/filequeue";
    // CUPS calls a backend without arguments to list devices, which the script answers with one
    // line. For a job it passes id, user, title, copies, options and perhaps a file. Without the
    // sixth argument, ${6:-} expands to nothing and cat reads the document from standard input.
    QFile script(backend);
    if (!script.open(QIODevice::WriteOnly)) return "cannot write " + backend;
    // The folder goes in as the shell variable out, set apart from the commands.
    script.write("#!/bin/sh\nout='" + jobsFolder.toUtf8() + "'\n" +
                 "[ $# -eq 0 ] && { echo 'direct filequeue \"Unknown\" \"File queue\"'; exit 0; }\n"
                 "cat ${6:-} > \"$out/job-$1.pdf\"\n"
                 "printf '%s\\n%s\\n%s\\n' \"$3\" \"$4\" \"$5\" > \"$out/job-$1.args\"\n");
    // Closed before lpadmin and cupsd come into play: the content must be on disk, and Linux
    // refuses to execute a file that is open for writing.
    script.close();
    // Mode 0755. cupsd runs a backend as root when group and others have no access to it, so their
    // read and execute bits make this one run as lp.
    QFile::setPermissions(backend, QFile::Permissions(0x7755));
    // The scheme of the device URI names the backend's file, so "filequeue:/" leads to the script
    // above. -E after -p enables the queue and lets it accept jobs; before -p it would ask for
    // encryption.
    const Run add = run("/usr/sbin/lpadmin",
                        {"-p", queue, "-E", "-v", "filequeue:/", "-P", VELMORA_SOURCE_DIR "/printers/velmora.ppd"});
    return add.exitCode == 0 ? QString() : add.output;
}
