#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A cupsd of the test's own: configuration, spool, logs and a ServerBin below
// a given folder, listening on a free loopback port and a socket there. Its
// ServerBin links the system's filters and backends; backendFolder() is a
// real folder, so a backend can be installed into it. The system's printing
// is never touched. cupsd runs as user lp and needs to be started by root.
class PrivateCupsServer {
public:
    explicit PrivateCupsServer(const QString& folder);
    // Stops cupsd by its process id.
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Starts cupsd and waits until it answers. Returns why it could not start,
    // or an empty text.
    QString start();

    QString backendFolder() const { return folder + "/serverbin/backend"; }

    // The environment that points CUPS' clients (lp, lpstat, lpadmin) at this server.
    QProcessEnvironment clientEnvironment() const;

    struct Run {
        int exitCode = -1;
        QString output;  // standard output and error
    };
    // Runs a CUPS client or a script that uses one, with clientEnvironment().
    Run run(const QString& program, const QStringList& args) const;
    // The same as the user with this account name (root runs it with the
    // user's ids and groups), so the server learns the user from the connection.
    Run runAs(const QString& user, const QString& program, const QStringList& args) const;

    // This server's configuration file, which scripts/install-printers extends.
    QString configurationFile() const { return folder + "/cupsd.conf"; }

    // Installs the backend and both queues of the build's program folder with
    // scripts/install-printers, writing into the spool root.
    Run installPrinters(const QString& spoolRoot) const;

    // Adds the queue, whose backend keeps each job as job-<id>.pdf and its
    // title, copies and options as job-<id>.args (one per line) in the folder.
    // Returns why it could not, or an empty text.
    QString addFileQueue(const QString& queue, const QString& jobsFolder) const;

    // Submits a file with lp as the given user (runAs), who must be able to
    // read it, adding lpOptions; returns the job id, or -1.
    int print(const QString& queue, const QString& user, const QString& title, const QString& file,
              const QStringList& lpOptions = {}) const;

    struct JobEnd {
        int backendStatus = -1;  // the backend's exit code; -1 when the job stopped otherwise or never ended
        QString log;             // the job's lines of the error log
    };
    // Waits until the backend of the job has ended.
    JobEnd waitForJobEnd(int jobId) const;

    QString errorLog() const;

private:
    QString folder;
    QProcess cupsd;
};
