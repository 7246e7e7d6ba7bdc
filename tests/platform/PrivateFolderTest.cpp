// Folders that only their user may enter: the data folders and the temporary
// folder of the programs.
#include "PlatformTestFolders.h"

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int permissions(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

class PrivateFolderTest : public ::testing::Test {
protected:
    PlatformTestFolders folders;
    QString systemTemp = folders.path("tmp");
    QString ownTemp = systemTemp + QStringLiteral("/velmora-%1").arg(::geteuid());

    void SetUp() override {
        QDir().mkpath(systemTemp);
        qputenv("TMPDIR", systemTemp.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
};

TEST_F(PrivateFolderTest, NewFoldersAndTheFolderItselfBecome0700) {
    EXPECT_TRUE(platform::createPrivateFolder(folders.path("root/velmora/sandbox")));
    EXPECT_EQ(permissions(folders.path("root/velmora")), 0700);
    EXPECT_EQ(permissions(folders.path("root/velmora/sandbox")), 0700);

    // A folder made open by an earlier version is closed.
    ASSERT_EQ(::chmod(QFile::encodeName(folders.path("root/velmora/sandbox")).constData(), 0755), 0);
    EXPECT_TRUE(platform::createPrivateFolder(folders.path("root/velmora/sandbox")));
    EXPECT_EQ(permissions(folders.path("root/velmora/sandbox")), 0700);

    QFile file(folders.path("root/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(platform::createPrivateFolder(folders.path("root/file")));
}

TEST_F(PrivateFolderTest, TemporaryFolderIsTheUsersOwn) {
    EXPECT_EQ(platform::privateTempFolder(), ownTemp + '/');
    EXPECT_EQ(permissions(ownTemp), 0700);
    ASSERT_EQ(::chmod(QFile::encodeName(ownTemp).constData(), 0777), 0);
    EXPECT_EQ(platform::privateTempFolder(), ownTemp + '/');
    EXPECT_EQ(permissions(ownTemp), 0700);
}

// A symbolic link planted under the name would lead the files elsewhere: it is
// passed over for a new folder of a unique name, and the link's target stays empty.
TEST_F(PrivateFolderTest, PlantedLinkIsPassedOver) {
    QDir().mkpath(folders.path("elsewhere"));
    ASSERT_TRUE(QFile::link(folders.path("elsewhere"), ownTemp));
    const QString first = platform::privateTempFolder();
    const QString second = platform::privateTempFolder();
    EXPECT_TRUE(first.startsWith(ownTemp + '-')) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(permissions(first), 0700);
    EXPECT_TRUE(QDir(folders.path("elsewhere")).isEmpty());
}

}  // namespace
