/*
 * Checks the list of files that are put down for deletion now and removed by a later call.
 * deleteAtNextStart() only records a path for the given data folder, and deletePendingFiles() with
 * the same folder then deletes the recorded files and leaves the folder empty.
 */
#include "TestFolders.h"

#include "platform/DeleteAtNextStart.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using platform::deleteAtNextStart;
using platform::deletePendingFiles;

namespace {

class DeleteAtNextStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(appData)); }

    QString createFile(const QString& name) {
        QFile file(folders.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    // Members are initialised in the order of declaration, so folders has to stand before appData,
    // which is built from it.
    TestFolders folders;
    const QString appData = folders.path("appdata/velmora/acme/");
};

TEST_F(DeleteAtNextStartTest, NextStartDeletesTheRegisteredFilesOnly) {
    // Of the three files only two are registered, one of them twice. A repeated path and a path
    // without a file must both be accepted.
    const QString pdfList = createFile("Auslandszonen.pdf");
    const QString excelList = createFile("Auslandszonen.xls");
    const QString savedList = createFile("Länder.xls");
    ASSERT_TRUE(deleteAtNextStart(appData, pdfList));
    ASSERT_TRUE(deleteAtNextStart(appData, excelList));
    ASSERT_TRUE(deleteAtNextStart(appData, pdfList));
    ASSERT_TRUE(deleteAtNextStart(appData, folders.path("gone.pdf")));

    EXPECT_TRUE(QFile::exists(pdfList)) << "nothing is deleted before the next start";
    deletePendingFiles(appData);

    EXPECT_FALSE(QFile::exists(pdfList));
    EXPECT_FALSE(QFile::exists(excelList));
    EXPECT_TRUE(QFile::exists(savedList));
    EXPECT_TRUE(QDir(appData).isEmpty()) << "the list is emptied";
}

TEST_F(DeleteAtNextStartTest, RegisteringFailsWithoutAWritableFolder) {
    EXPECT_FALSE(deleteAtNextStart(folders.path("missing"), createFile("Auslandszonen.pdf")));
}

}  // namespace
