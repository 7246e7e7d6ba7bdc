/*
 * Checks which paths startProgram() refuses and what a started program receives from its parent.
 * The running probe reports its process id through a file, which waitForPid() polls; the id then
 * lets EndsProcess kill the probe when the test ends.
 */
#include "PlatformTestFolders.h"

#include "platform/SingleInstanceGuard.h"
#include "platform/StartProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <memory>

using platform::startProgram;

namespace {

const QString probe = QStringLiteral(INSTANCE_PROBE);

class StartProgramTest : public ::testing::Test {
protected:
    PlatformTestFolders folders;
};

TEST_F(StartProgramTest, RefusesWhatIsNoExecutableFile) {
    QFile plain(folders.path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The folder carries execute permission too, so testing that permission alone would not refuse
    // it.
    const QString cases[] = {
        folders.path("missing"),
        plain.fileName(),                         // not executable
        folders.path(),                           // a folder
        QDir::current().relativeFilePath(probe),  // executable, but not an absolute path
    };
    for (const QString& path : cases) EXPECT_FALSE(startProgram(path, {})) << qPrintable(path);
}

// Kills the detached probe at the end of the test, whatever its outcome.
struct EndsProcess {
    // Must be positive: kill() with 0 would signal the test's own process group.
    pid_t pid;
    ~EndsProcess() { ::kill(pid, SIGKILL); }
};

// Waits for the pid the held probe writes into its file; 0 when none came.
qint64 waitForPid(const QString& pidFile) {
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // Opened anew each round, since the probe may not have created it yet. A file that is
        // still empty converts to 0 and is polled again.
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly))
            if (const qint64 pid = file.readAll().toLongLong(); pid > 0) return pid;
        QThread::msleep(20);
    }
    return 0;
}

TEST_F(StartProgramTest, StartedProgramGetsItsArgumentsButNotTheGuard) {
    auto guard = std::make_unique<platform::SingleInstanceGuard>("Velmora");
    ASSERT_TRUE(guard->isFirst());

    const QString pidFile = folders.path("probe.pid");
    ASSERT_TRUE(startProgram(probe, {"hold", pidFile}));
    const qint64 pid = waitForPid(pidFile);
    ASSERT_GT(pid, 0) << "the program did not start with its arguments";
    const EndsProcess endProbe{pid_t(pid)};

    // Released while the probe still runs: had the probe inherited the hold on the name, the next
    // guard would not be first.
    guard.reset();
    EXPECT_TRUE(platform::SingleInstanceGuard("Velmora").isFirst())
        << "the started program must not keep this program's guard";
}

}  // namespace
