#include "platform/RunAndWait.h"

#include <QProcess>

#include <sys/prctl.h>
#include <csignal>

namespace platform {

int runAndWait(const QString& program, const QStringList& args, const std::atomic<bool>* stop) {
    constexpr int pollMs = 50;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // A program left running by a crashed caller would go on writing its files.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, args);
    if (!process.waitForStarted(-1)) return -1;
    while (!process.waitForFinished(pollMs)) {
        if (process.state() == QProcess::NotRunning) break;
        if (stop && *stop) {
            process.kill();
            process.waitForFinished(-1);
            return -1;
        }
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace platform
