/*
 * Checks that createTempFile() creates an empty file of its own on each call, keeps it inside the
 * given folder and returns an empty path on failure. The tests look at the files on disk as well
 * as the returned paths.
 */
#include "PlatformTestFolders.h"

#include "platform/TempFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <unistd.h>

using platform::createTempFile;

namespace {

class TempFileTest : public ::testing::Test {
protected:
    PlatformTestFolders folders;
};

TEST_F(TempFileTest, CreatesNewEmptyFilesWithTheFirstThreePrefixCharacters) {
    // From "../x" the first three characters are "../", and the slash becomes an underscore,
    // giving ".._" plus six letters or digits. An empty prefix leaves just those six.
    const struct {
        QString prefix;
        QString namePattern;
    } cases[] = {
        {"DA", R"(^DA[A-Za-z0-9]{6}\.tmp$)"},
        {"acme_briefvorschau", R"(^acm[A-Za-z0-9]{6}\.tmp$)"},
        {"", R"(^[A-Za-z0-9]{6}\.tmp$)"},
        {"../x", R"(^\.\._[A-Za-z0-9]{6}\.tmp$)"},
    };
    for (const auto& c : cases) {
        const QFileInfo file(createTempFile(folders.path(), c.prefix));
        EXPECT_TRUE(file.isFile()) << qPrintable(c.prefix);
        EXPECT_EQ(file.size(), 0);
        EXPECT_EQ(file.absolutePath(), folders.path()) << "the prefix must not lead out of the folder";
        EXPECT_TRUE(QRegularExpression(c.namePattern).match(file.fileName()).hasMatch()) << qPrintable(file.fileName());
    }
}

TEST_F(TempFileTest, EveryCallGivesAnotherFile) {
    QSet<QString> paths;
    // The set drops repeated paths, so 200 entries mean 200 different names; the folder listing
    // then confirms a file for each.
    for (int index = 0; index < 200; ++index) paths.insert(createTempFile(folders.path(), "DA"));
    EXPECT_EQ(paths.size(), 200);
    EXPECT_EQ(QDir(folders.path()).entryList(QDir::Files).size(), 200);
}

TEST_F(TempFileTest, FailsWithAnEmptyPathWhereNoFileCanBeCreated) {
    EXPECT_EQ(createTempFile(folders.path("missing"), "DA"), QString());
    // QString compares null and empty as equal, so either result passes.
    EXPECT_EQ(createTempFile(QString(), "DA"), QString());
}

TEST_F(TempFileTest, FailsInAReadOnlyFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const QString readOnly = folders.path("appdata");
    // Keeping the execute permission leaves the folder enterable, so only the missing write
    // permission is tested.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(createTempFile(readOnly, "DA"), QString());
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
