#pragma once

#include "SandboxClient.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// velmora-sandbox started as a process on a free loopback port with its data
// folder given by the test; stopped with SIGTERM at the latest on destruction.
class SandboxProcess {
public:
    // Starts the program with --data dataFolder --port 0 and the accounts,
    // each "NAME:PASSWORD:BALANCE" (balance in euro cents), in an accounts
    // file beside the data folder, and waits until it tells its port. Its
    // output goes to output.txt beside the data folder.
    explicit SandboxProcess(const QString& dataFolder, const QStringList& accounts = {});
    ~SandboxProcess();

    bool isReady() const { return port > 0; }
    // What the program wrote so far (for failure messages).
    QString output() const;

    QString url(const QString& path) const;
    QString caCertificate() const { return caPath; }
    // The public key the sandbox's update signatures hold against.
    QString updatePublicKey() const { return updateKeyPath; }
    QString database() const { return dataFolder + "/sandbox.db"; }
    // The token the control requests must carry; new at every start.
    const std::string& controlToken() const { return token; }

    // A control request (POST /sandbox/...) with the fields and the control token.
    HttpAnswer control(const QString& path, const std::vector<std::pair<std::string, std::string>>& fields) const;

    // Stops the program with SIGTERM; true when it ended by itself with exit code 0.
    bool stop();

private:
    QString dataFolder;
    QString outputPath;
    QProcess process;
    int port = 0;
    QString caPath;
    QString updateKeyPath;
    std::string token;
};
