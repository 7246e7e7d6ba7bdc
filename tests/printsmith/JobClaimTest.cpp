#include "printsmith/JobClaim.h"

#include "platform/SettlingFiles.h"

#include "PrintJobs.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

class JobClaimTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString spool = folders.path("printsmith") + '/';
    platform::SettlingFiles settling{std::chrono::milliseconds(0)};

    QString claim(const QString& folder) { return claimFirstJob(folder, settling).job; }

    void write(const QString& name, const QByteArray& content = "job") {
        ASSERT_TRUE(writeJobFile(spool + name, content)) << qPrintable(name);
    }
    QStringList entries() const {
        return QDir(spool).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(JobClaimTest, TakesTheOldestJobFirstAndOneJobPerClaim) {
    write(jobPrefix + "Zweiter.ps");
    write("261214090000001Erster.ps");
    write("Gross.PS");
    write("notes.pdf");

    EXPECT_EQ(claim(spool), spool + "261214090000001Erster.tmp");
    EXPECT_EQ(claim(spool), spool + jobPrefix + "Zweiter.tmp");
    EXPECT_EQ(claim(spool), spool + "Gross.tmp");
    EXPECT_EQ(claim(spool), QString());
    EXPECT_EQ(entries(),
              QStringList({"261214090000001Erster.tmp", jobPrefix + "Zweiter.tmp", "Gross.tmp", "notes.pdf"}));
}

TEST_F(JobClaimTest, FoldersLinksAndOtherNamesAreNoJobs) {
    QDir().mkpath(spool + "Ordner.ps");
    write("elsewhere/Ziel.ps");
    ASSERT_TRUE(QFile::link(spool + "elsewhere/Ziel.ps", spool + "Verweis.ps"));
    write("Brief.ps.part");
    write(".1234.part");

    EXPECT_EQ(claim(spool), QString());
    EXPECT_EQ(entries(), QStringList({".1234.part", "Brief.ps.part", "Ordner.ps", "Verweis.ps", "elsewhere"}));
    EXPECT_EQ(claim(folders.path("missing")), QString());
}

// An instance that ended while its save dialog was open (the shutdown signal,
// a crash) leaves its claimed job as ".tmp": it is nobody's job any more, and
// a new job of the same name never replaces it.
TEST_F(JobClaimTest, ALeftClaimIsNeitherTakenNorReplaced) {
    write(jobPrefix + "Alt.tmp", "left behind");
    EXPECT_EQ(claim(spool), QString());

    write(jobPrefix + "Alt.ps", "new job of the same name");
    write(jobPrefix + "Neu.ps");
    EXPECT_EQ(claim(spool), spool + jobPrefix + "Neu.tmp");
    QFile left(spool + jobPrefix + "Alt.tmp");
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), "left behind");
    EXPECT_TRUE(QFile::exists(spool + jobPrefix + "Alt.ps"));
}

// A program that saves a job into the folder in place (not under another
// name first) still holds it open: it is left until it is whole, and the
// instance knows that a job is still coming.
TEST_F(JobClaimTest, AJobStillBeingWrittenWaitsUntilItsWriterClosesIt) {
    ASSERT_TRUE(QDir().mkpath(spool));
    QFile writer(spool + jobPrefix + "Halb.ps");
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write("%!PS-Adobe-3.0\n");
    writer.flush();

    const PrintsmithClaim whileOpen = claimFirstJob(spool, settling);
    EXPECT_EQ(whileOpen.job, QString());
    EXPECT_TRUE(whileOpen.waiting);
    EXPECT_TRUE(QFile::exists(spool + jobPrefix + "Halb.ps"));

    writer.write("%%EOF\n");
    writer.close();
    EXPECT_EQ(claimFirstJob(spool, settling).job, spool + jobPrefix + "Halb.tmp");
    EXPECT_FALSE(claimFirstJob(spool, settling).waiting);
}

// Several instances started by the same burst of printer jobs claim at the
// same moment: every job goes to exactly one of them.
TEST_F(JobClaimTest, InstancesClaimingAtOnceNeverShareAJob) {
    constexpr int jobCount = 40;
    constexpr int instanceCount = 8;
    for (int i = 0; i < jobCount; ++i) write(QStringLiteral("2612141741210%1Job.ps").arg(i, 2, 10, QChar('0')));

    std::vector<QStringList> claims(instanceCount);
    std::atomic<int> ready = 0;
    std::vector<std::thread> instances;
    for (int i = 0; i < instanceCount; ++i) {
        instances.emplace_back([&, i] {
            ++ready;
            while (ready < instanceCount) std::this_thread::yield();
            platform::SettlingFiles own{std::chrono::milliseconds(0)};
            for (QString job = claimFirstJob(spool, own).job; !job.isEmpty(); job = claimFirstJob(spool, own).job)
                claims[i] << job;
        });
    }
    for (auto& instance : instances) instance.join();

    QStringList all;
    for (const QStringList& claimed : claims) all << claimed;
    all.sort();
    EXPECT_EQ(all.size(), jobCount);
    EXPECT_EQ(all.removeDuplicates(), 0);
    EXPECT_EQ(entries().filter(".ps").size(), 0);
    EXPECT_EQ(entries().filter(".tmp").size(), jobCount);
}

}  // namespace
