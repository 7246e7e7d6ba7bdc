/*
 * Checks the guard and the forwarding of messages between real processes, with the probe program
 * playing first and later starts. An InstanceProbe starts its process on construction, gathers
 * output lines while a test waits for them and kills the process on destruction. Tests wait for
 * "listening" before they start a second probe, since only then are the guard and the socket both
 * in place.
 */
#include "PlatformTestFolders.h"

#include "platform/ForwardToRunningInstance.h"
#include "platform/ForwardingProtocol.h"
#include "platform/SingleInstanceGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using platform::SingleInstanceGuard;

namespace {

const QString caption = QStringLiteral("Velmora v3.0.8w");

// One run of the probe program in "instance" mode, with its output lines.
class InstanceProbe {
public:
    // start() does not wait for the program, so a test has to wait for a line or the end before it
    // relies on the probe.
    explicit InstanceProbe(const QString& message) {
        process.start(QStringLiteral(INSTANCE_PROBE), {"instance", "Velmora", caption, message});
    }
    // A first instance runs until it is killed; waiting afterwards makes sure that it is gone
    // before the test goes on.
    ~InstanceProbe() {
        process.kill();
        process.waitForFinished();
    }

    // Also finds a line read earlier, because lines keeps the whole output. The 30 seconds cover
    // the whole call, not each line.
    bool waitForLine(const QString& line) {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            while (process.canReadLine()) lines << QString::fromUtf8(process.readLine()).chopped(1);
            if (lines.contains(line)) return true;
            // A process that has ended brings no new data, but complete lines may still be
            // buffered; the second canReadLine() grants them another round.
            if (!process.waitForReadyRead(int(deadline.remainingTime())) && !process.canReadLine()) return false;
        }
    }

    bool waitForEnd() { return process.waitForFinished(30000); }

    QProcess process;
    QStringList lines;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    PlatformTestFolders folders;
};

TEST_F(SingleInstanceTest, OneHolderPerNameUntilReleased) {
    // Held by pointer so that reset() can release it mid-test; the unnamed guards below last only
    // for their own statement.
    auto holder = std::make_unique<SingleInstanceGuard>("Velmora");
    EXPECT_TRUE(holder->isFirst());
    EXPECT_FALSE(SingleInstanceGuard("Velmora").isFirst());
    EXPECT_TRUE(SingleInstanceGuard("acme_mutex").isFirst()) << "another name is another guard";

    holder.reset();
    EXPECT_TRUE(SingleInstanceGuard("Velmora").isFirst());
}

TEST_F(SingleInstanceTest, NamesStayInsideTheRuntimeFolder) {
    // "a/b", "a_b" and "a%2Fb" would collide if slashes simply became underscores or were
    // percent-encoded without escaping the percent sign. All guards are held at once, so a
    // collision shows as isFirst() being false.
    const QStringList names = {"../escape", "..", "a/b", "a_b", "a%2Fb", "/abs/path", "", "Grüße mutex"};
    std::vector<std::unique_ptr<SingleInstanceGuard>> guards;
    for (const QString& name : names) {
        guards.push_back(std::make_unique<SingleInstanceGuard>(name));
        EXPECT_TRUE(guards.back()->isFirst()) << qPrintable(name) << " must not collide with an earlier name";
    }

    EXPECT_EQ(QDir(folders.path("runtime")).entryList(QDir::Files).size(), names.size());
    // A file made by "../escape" would appear here beside the three folders.
    EXPECT_EQ(QDir(folders.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"appdata", "common", "runtime"}));
}

TEST_F(SingleInstanceTest, SecondStartForwardsItsMessageAndEnds) {
    InstanceProbe first("-m");
    ASSERT_TRUE(first.waitForLine("listening"));

    InstanceProbe second("-a");
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_TRUE(second.waitForLine("forwarded"));

    ASSERT_TRUE(first.waitForLine("received:-a"));
    // The exact comparison also shows that the first instance does not report its own "-m".
    EXPECT_EQ(first.lines, QStringList({"listening", "received:-a"}));
}

TEST_F(SingleInstanceTest, SecondStartEndsWhenNoInstanceListens) {
    // The test process holds the name without listening, so the probe takes the forwarding branch
    // and finds no receiver.
    SingleInstanceGuard holderWithoutWindow("Velmora");
    ASSERT_TRUE(holderWithoutWindow.isFirst());

    InstanceProbe second("-a");
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_TRUE(second.waitForLine("not forwarded"));
}

TEST_F(SingleInstanceTest, ForwardingWithoutListenerFailsAtOnce) {
    // Half of the 40000 ms time-out below: a call that waits it out must overrun this limit, while
    // a slow machine still has 20 seconds.
    const QDeadlineTimer generousLimit(20000);
    EXPECT_FALSE(platform::forwardToRunningInstance(caption, "-a", 40000));
    EXPECT_FALSE(generousLimit.hasExpired()) << "must not wait for the time-out when nobody listens";
}

TEST_F(SingleInstanceTest, KilledFirstInstanceIsReplacedByTheNextStart) {
    {
        InstanceProbe crashed("-m");
        ASSERT_TRUE(crashed.waitForLine("listening"));
        crashed.process.kill();  // SIGKILL: no clean-up runs
        ASSERT_TRUE(crashed.waitForEnd());
    }
    ASSERT_TRUE(QFile::exists(platform::forwardingSocketPath(caption))) << "the stale socket file stays behind";
    EXPECT_FALSE(platform::forwardToRunningInstance(caption, "-a", 20000));

    // "listening" appears only after listen() succeeded, so the leftover socket file must not stop
    // the new first instance.
    InstanceProbe first("-m");
    ASSERT_TRUE(first.waitForLine("listening"));
    InstanceProbe second("-a");
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_TRUE(second.waitForLine("forwarded"));
    EXPECT_TRUE(first.waitForLine("received:-a"));
}

}  // namespace
