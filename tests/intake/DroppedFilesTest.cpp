/*
 * Runs copyDroppedPdfFiles on real files in a temporary folder and compares its count and the
 * resulting folder with what was dropped.
 */
#include "client/intake/DroppedFiles.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& content) {
    QFile f(path);
    // ASSERT_TRUE returns without a value, so this helper has to be void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DroppedFiles, CopiesPdfFilesOnlyAndReplacesOlderOnes) {
    TestFolders folders;
    QDir().mkpath(folders.path("desk"));
    const QString intake = folders.path("appdata/unprocessed/pdf/");  // not there yet: created
    write(folders.path("desk/a.pdf"), "%PDF-new a");
    write(folders.path("desk/B.PDF"), "%PDF-b");
    write(folders.path("desk/c.docx"), "word");
    QDir().mkpath(intake);
    write(intake + "a.pdf", "%PDF-old a");

    const int copied = copyDroppedPdfFiles({folders.path("desk/a.pdf"), folders.path("desk/missing.pdf"),
                                            folders.path("desk/B.PDF"), folders.path("desk/c.docx")},
                                           intake);

    // Four paths go in: the missing one and c.docx don't count, while a.pdf counts although it
    // replaces an older file.
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(read(intake + "a.pdf"), "%PDF-new a");
    EXPECT_EQ(read(intake + "B.PDF"), "%PDF-b");
    // Hidden files are listed too, so a leftover would show; sorting is case-sensitive, which puts
    // B.PDF before a.pdf.
    EXPECT_EQ(QDir(intake).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"B.PDF", "a.pdf"}));
    EXPECT_TRUE(QFile::exists(folders.path("desk/a.pdf")));  // a copy, not a move
}

}  // namespace
