#include "platform/WholeFileReplace.h"

#include "FullFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A full disk or quota: the old content stays whole, nothing is left beside
// it, and the same write succeeds once there is room again.
TEST(WholeFileReplaceTest, FullFileSystemKeepsTheOldContent) {
    QTemporaryDir temporary;
    FullFileSystem disk(temporary.filePath("disk"));
    if (!disk.available()) GTEST_SKIP() << "mounting a small file system needs root";
    const QString path = temporary.filePath("disk/settings.xml");
    const QByteArray old = "<?xml version=\"1.0\"?><old/>";
    // Small enough to wait in the write buffer until the file is closed.
    const QByteArray replacement = QByteArray("<?xml version=\"1.0\"?><new>") + QByteArray(1000, 'x') + "</new>";
    ASSERT_TRUE(platform::replaceWholeFile(path, old));
    disk.fill();

    QString error;
    EXPECT_FALSE(platform::replaceWholeFile(path, replacement, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(QDir(temporary.filePath("disk")).entryList(QDir::Files), QStringList{"settings.xml"});

    disk.empty();
    EXPECT_TRUE(platform::replaceWholeFile(path, replacement));
    EXPECT_EQ(contentOf(path), replacement);
}

TEST(WholeFileReplaceTest, MissingFolderFailsWithoutAFile) {
    QTemporaryDir temporary;
    EXPECT_FALSE(platform::replaceWholeFile(temporary.filePath("missing/file"), "x"));
    EXPECT_FALSE(QDir(temporary.filePath("missing")).exists());
}

}  // namespace
