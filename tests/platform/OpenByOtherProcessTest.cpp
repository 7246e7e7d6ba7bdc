// The search of /proc that decides "still being written" where the kernel
// grants no lease (a file system without leases, a file of another user).
#include "platform/OpenByOtherProcess.h"

#include "TestFolders.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(OpenByOtherProcessTest, SeesAFileOnlyWhileAnotherProcessHoldsIt) {
    TestFolders folders;
    const QString job = folders.path("job.ps");
    QFile file(job);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(platform::openByOtherProcess(QFile::encodeName(job)));

    // A writer that keeps the job open: its standard output is the file.
    QProcess writer;
    writer.setStandardOutputFile(job, QIODevice::Append);
    writer.start(QStandardPaths::findExecutable("sleep"), {"60"});
    ASSERT_TRUE(writer.waitForStarted());
    EXPECT_TRUE(platform::openByOtherProcess(QFile::encodeName(job)));

    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    EXPECT_FALSE(platform::openByOtherProcess(QFile::encodeName(job)));
}

}  // namespace
