#include "platform/RunAndWait.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Whether the process runs: it exists and is no zombie (one nobody reaped yet).
bool isRunning(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) != "Z";
}

TEST(RunAndWait, ReportsExitCodes) {
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "exit 0"}), 0);
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "kill -9 $$"}), -1);
    EXPECT_EQ(platform::runAndWait("/nonexistent/program", {}), -1);
}

// Arguments reach the program unchanged: no shell sees them.
TEST(RunAndWait, PassesArgumentsLiterally) {
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "[ \"$1\" = 'a b;$(x)' ]", "sh", "a b;$(x)"}), 0);
}

// A stop request ends a program that would never end by itself.
TEST(RunAndWait, StopRequestKillsTheProgram) {
    std::atomic<bool> stop = false;
    std::thread stopper([&] { stop = true; });
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "while :; do :; done"}, &stop), -1);
    stopper.join();
}

// A program past its time limit is killed with everything it started: a
// shell script that waits for a child stands in for a hung Ghostscript.
TEST(RunAndWait, ATimeLimitEndsTheProgramAndWhatItStarted) {
    using namespace std::chrono_literals;
    TestFolders folders;
    const QString childPid = folders.path("child.pid");
    const QString script = "sleep 1000 & echo $! > \"$1\"; wait";

    const platform::ProgramEnd end = platform::runWithTimeLimit("/bin/sh", {"-c", script, "sh", childPid}, 300ms);

    EXPECT_TRUE(end.timedOut);
    EXPECT_EQ(end.exitCode, -1);
    QFile pidFile(childPid);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 child = pidFile.readAll().trimmed().toLongLong();
    ASSERT_GT(child, 0);
    // A killed process needs a moment to die.
    for (int i = 0; i < 200 && isRunning(child); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(isRunning(child));

    // A program that ends within its limit keeps its exit code.
    const platform::ProgramEnd inTime = platform::runWithTimeLimit("/bin/sh", {"-c", "exit 3"}, 60s);
    EXPECT_FALSE(inTime.timedOut);
    EXPECT_EQ(inTime.exitCode, 3);
}

}  // namespace
