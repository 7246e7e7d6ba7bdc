/*
 * Starts the sandbox program, reads from its output file how to reach it, and ends it again. A
 * failure on the way leaves the constructor early with port still 0, so a test has to ask
 * isReady() before it uses url() or control(). The port, CA path and token parsed at the start are
 * what control() puts together into an authorized request.
 */
#include "SandboxProcess.h"

#include "ProcessTestSupport.h"

#include <QDir>
#include <QFileInfo>

SandboxProcess::SandboxProcess(const QString& dataFolder, const QStringList& accounts)
    : dataFolder(dataFolder), outputPath(QFileInfo(dataFolder).absolutePath() + "/output.txt") {
    QStringList arguments{"--data", dataFolder, "--port", "0"};
    if (!accounts.isEmpty()) {
        const QString accountsPath = QFileInfo(dataFolder).absolutePath() + "/accounts.txt";
        QFile file(accountsPath);
        // The file is limited to its owner while it is still empty, so the passwords are written
        // only after others are shut out.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
            file.write((accounts.join('\n') + '\n').toUtf8()) < 0)
            return;
        arguments << "--accounts-file" << accountsPath;
    }
    // Starting truncates the file, so a second run on the same folder can't match the "ready" or
    // the port of the run before. Standard error is appended to keep it from wiping what standard
    // output wrote.
    process.setStandardOutputFile(outputPath);
    process.setStandardErrorFile(outputPath, QIODevice::Append);
    process.start(VELMORA_SANDBOX_PROGRAM, arguments);
    if (!process.waitForStarted()) return;
    // The program prints its port, CA file, update key and control token, then "ready".
    if (!waitFor([&] { return output().contains("\nready\n") || process.state() == QProcess::NotRunning; })) return;
    for (const QString& line : output().split('\n')) {
        if (line.startsWith("port: ")) port = line.mid(6).toInt();
        if (line.startsWith("ca-certificate: ")) caPath = line.mid(16);
        if (line.startsWith("update-public-key: ")) updateKeyPath = line.mid(19);
        if (line.startsWith("control-token: ")) token = line.mid(15).toStdString();
    }
}

SandboxProcess::~SandboxProcess() { stop(); }

QString SandboxProcess::output() const { return QString::fromUtf8(readFile(outputPath)); }

QString SandboxProcess::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path);
}

HttpAnswer SandboxProcess::control(const QString& path,
                                   const std::vector<std::pair<std::string, std::string>>& fields) const {
    return postFields(url(path), caPath, fields, {"Authorization: Bearer " + token});
}

// May be called again, as the destructor does: an ended process is judged by its kept exit status.
bool SandboxProcess::stop() {
    if (process.state() == QProcess::NotRunning)
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    process.terminate();
    if (process.waitForFinished(20000)) return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    process.kill();
    process.waitForFinished();
    return false;
}
