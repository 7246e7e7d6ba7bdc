#include "platform/RunAndWait.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>

namespace platform {

namespace {

// Kills the program's process group; a program that had no time to make its
// group yet is killed by itself.
void killGroup(QProcess& process) {
    if (const qint64 pid = process.processId(); pid > 0) ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(-1);
}

}  // namespace

ProgramEnd runWithTimeLimit(const QString& program, const QStringList& args, std::chrono::milliseconds timeLimit,
                            const std::atomic<bool>* stop) {
    constexpr int pollMs = 50;
    const QDeadlineTimer deadline = timeLimit == std::chrono::milliseconds::max()
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(timeLimit);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
        // A group of its own, so that a kill also reaches what the program started.
        ::setpgid(0, 0);
        // A program left running by a crashed caller would go on writing its files.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process.start(program, args);
    if (!process.waitForStarted(-1)) return {};
    while (!process.waitForFinished(pollMs)) {
        if (process.state() == QProcess::NotRunning) break;
        if (stop && *stop) {
            killGroup(process);
            return {};
        }
        if (deadline.hasExpired()) {
            killGroup(process);
            return {-1, true};
        }
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, false};
}

int runAndWait(const QString& program, const QStringList& args, const std::atomic<bool>* stop) {
    return runWithTimeLimit(program, args, std::chrono::milliseconds::max(), stop).exitCode;
}

}  // namespace platform
