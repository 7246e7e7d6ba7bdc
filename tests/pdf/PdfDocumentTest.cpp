/*
 * Checks how a PdfObject handles whole documents: loading, decrypting, merging, extracting, adding
 * and deleting pages, saving and removing. One object can hold several documents, each known by a
 * number, and page operations act on the selected one, so the tests follow the selection closely.
 * Contents are mostly judged by labels: labelledPages() writes one on each page and pageLabels()
 * reads them back in page order. Where the saved bytes matter, a second PdfObject loads them, so
 * that nothing held in the first one can hide an error.
 */
#include "PdfTestPages.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Encrypts with AES-256, user password "user", owner password "owner".
QString encryptedCopy(const TestFolders& folders, const QByteArray& plain) {
    const QString in = folders.path("plain.pdf");
    const QString out = folders.path("protected.pdf");
    if (!writeFile(in, plain)) return {};
    QProcess qpdf;
    qpdf.start("qpdf", {"--encrypt", "user", "owner", "256", "--", in, out});
    // An empty path tells the caller that the tool is missing, took too long or ended with a code
    // other than 0.
    return qpdf.waitForFinished() && qpdf.exitCode() == 0 ? out : QString();
}

TEST(PdfDocuments, LoadFromFileAndMemory) {
    TestFolders folders;
    const QByteArray bytes = labelledPages({"Eins", "Zwei", "Drei"});
    ASSERT_TRUE(writeFile(folders.path("three.pdf"), bytes));

    PdfObject pdf;
    // 0 means that no document is selected; the numbers of loaded documents lie above it.
    EXPECT_EQ(pdf.selectedDocument(), 0);
    ASSERT_TRUE(pdf.loadFromFile(folders.path("three.pdf")));
    const int fromFile = pdf.selectedDocument();
    EXPECT_GT(fromFile, 0);
    EXPECT_EQ(pdf.pageCount(), 3);
    EXPECT_EQ(pdf.selectedPage(), 1);

    {
        // The object keeps its own copy: the caller's bytes may change or go away.
        QByteArray scratch = bytes;
        ASSERT_TRUE(pdf.loadFromMemory(scratch));
        scratch.fill('x');
    }
    // A second load adds a document beside the first and selects it, so the labels below come from
    // the one loaded from memory.
    EXPECT_NE(pdf.selectedDocument(), fromFile);
    EXPECT_EQ(pdf.documentCount(), 2);
    EXPECT_EQ(pageLabels(pdf), QStringList({"Eins", "Zwei", "Drei"}));
}

// The job file may be deleted while its document is open (the intake deletes it at the end of a run).
TEST(PdfDocuments, DocumentOutlivesItsDeletedFile) {
    TestFolders folders;
    const QString path = folders.path("job.pdf");
    ASSERT_TRUE(writeFile(path, labelledPages({"Eins", "Zwei", "Drei"})));
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromFile(path));
    ASSERT_TRUE(QFile::remove(path));

    // Extracting and saving need the page contents, not just the page count, so both show that the
    // document no longer depends on the path.
    ASSERT_TRUE(pdf.extractPageRanges("3"));
    EXPECT_EQ(pageLabels(pdf), QStringList({"Drei"}));
    EXPECT_FALSE(pdf.saveToMemory().isEmpty());
}

TEST(PdfDocuments, PasswordProtectedDocument) {
    TestFolders folders;
    const QString path = encryptedCopy(folders, labelledPages({"Geheim"}));
    ASSERT_FALSE(path.isEmpty()) << "qpdf failed";

    // An empty and a wrong password are refused and must leave no half-loaded document behind. The
    // user and the owner password both open the file.
    const struct {
        QString password;
        bool opens;
    } cases[] = {{"", false}, {"falsch", false}, {"user", true}, {"owner", true}};
    for (const auto& c : cases) {
        PdfObject pdf;
        EXPECT_EQ(pdf.loadFromFile(path, c.password), c.opens) << c.password.toStdString();
        EXPECT_EQ(pdf.documentCount(), c.opens ? 1 : 0);
    }

    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromFile(path, "user"));
    EXPECT_EQ(pageLabels(pdf), QStringList({"Geheim"}));
    // Saved before decrypt(), the document keeps its encryption although it was opened with the
    // password; the copy made after the call has none. The order of these three statements is what
    // the checks below rest on.
    const QByteArray stillProtected = pdf.saveToMemory();
    pdf.decrypt();
    const QByteArray decrypted = pdf.saveToMemory();

    PdfObject reader;
    EXPECT_FALSE(reader.loadFromMemory(stillProtected));
    EXPECT_TRUE(reader.loadFromMemory(stillProtected, "user"));
    ASSERT_TRUE(reader.loadFromMemory(decrypted));
    // A protected file names its encryption dictionary with /Encrypt in the trailer, so the word
    // must be gone.
    EXPECT_FALSE(decrypted.contains("/Encrypt"));
    EXPECT_EQ(pageLabels(reader), QStringList({"Geheim"}));
}

TEST(PdfDocuments, MergeAppendsAndDiscardsTheOther) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"A1", "A2"})));
    const int first = pdf.selectedDocument();
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"B1"})));
    const int second = pdf.selectedDocument();
    // Loading has selected the second document, but the pages are appended to the selected one, so
    // the first must be selected again.
    pdf.selectDocument(first);

    // A document cannot be merged into itself, and an unknown number is refused. Both attempts
    // come before the real merge, so the label list at the end also shows that they changed
    // nothing.
    EXPECT_FALSE(pdf.mergeDocument(first));
    EXPECT_FALSE(pdf.mergeDocument(999));
    ASSERT_TRUE(pdf.mergeDocument(second));
    EXPECT_EQ(pdf.documentCount(), 1);
    EXPECT_EQ(pdf.selectedDocument(), first);
    EXPECT_EQ(pageLabels(pdf), QStringList({"A1", "A2", "B1"}));
}

TEST(PdfDocuments, ExtractPageRanges) {
    const struct {
        QString ranges;
        // Ranges are taken in the order written and may repeat a page: "1-3,3" gives P1, P2, P3,
        // P3. One bad part refuses the whole text: page 0, a page beyond the third, a falling
        // range such as "3-2", an empty part as in "1,,2", or a word.
        QStringList pages;  // empty: refused
    } cases[] = {
        {"2,3", {"P2", "P3"}},
        {"1-2", {"P1", "P2"}},
        {"1-3,3", {"P1", "P2", "P3", "P3"}},
        {"3,1", {"P3", "P1"}},
        {" 2 - 3 ", {"P2", "P3"}},
        {"", {}},
        {"0", {}},
        {"4", {}},
        {"3-2", {}},
        {"1,,2", {}},
        {"1-2-3", {}},
        {"zwei", {}},
    };
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"P1", "P2", "P3"})));
    const int source = pdf.selectedDocument();
    for (const auto& c : cases) {
        // A successful extraction selects the new document, so the source has to be selected again
        // for the next case.
        pdf.selectDocument(source);
        const int documents = pdf.documentCount();
        ASSERT_EQ(pdf.extractPageRanges(c.ranges), !c.pages.isEmpty()) << c.ranges.toStdString();
        // A refused text leaves neither an extra document nor another selection.
        if (c.pages.isEmpty()) {
            EXPECT_EQ(pdf.documentCount(), documents);
            EXPECT_EQ(pdf.selectedDocument(), source);
            continue;
        }
        EXPECT_NE(pdf.selectedDocument(), source);
        EXPECT_EQ(pdf.documentCount(), documents + 1);
        // Saved and read again: the grafted pages bring their resources along.
        PdfObject reader;
        ASSERT_TRUE(reader.loadFromMemory(pdf.saveToMemory()));
        EXPECT_EQ(pageLabels(reader), c.pages) << c.ranges.toStdString();
    }
    // Extraction copies pages: after all cases the source still has its three.
    pdf.selectDocument(source);
    EXPECT_EQ(pdf.pageCount(), 3);
}

TEST(PdfDocuments, DeletePages) {
    // Pages count from 1. With first 3 and count 5 the range would be 3 to 7; only pages 3 and 4
    // exist, so P1 and P2 are left. A count of 0 succeeds without a change.
    const struct {
        int first;
        int count;
        bool done;
        QStringList left;
    } cases[] = {
        {2, 2, true, {"P1", "P4"}},
        {3, 5, true, {"P1", "P2"}},  // pages beyond the end are ignored
        {2, 0, true, {"P1", "P2", "P3", "P4"}},
        {1, 4, false, {"P1", "P2", "P3", "P4"}},  // a document keeps a page
        {0, 1, false, {"P1", "P2", "P3", "P4"}},
    };
    for (const auto& c : cases) {
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"P1", "P2", "P3", "P4"})));
        ASSERT_EQ(pageLabels(pdf), QStringList({"P1", "P2", "P3", "P4"}));  // pages known before the change
        // Selects the last page so that the selection has to move: after pages 2 and 3 are deleted
        // only two remain, and page 4 no longer exists.
        pdf.selectPage(4);
        EXPECT_EQ(pdf.deletePages(c.first, c.count), c.done) << c.first << "," << c.count;
        EXPECT_LE(pdf.selectedPage(), pdf.pageCount());
        EXPECT_EQ(pageLabels(pdf), c.left) << c.first << "," << c.count;
    }
}

TEST(PdfDocuments, NewPageTakesTheSelectedSizeAndMoves) {
    PdfObject pdf;
    SimplePdfWriter writer;
    writer.addPage();
    writer.addText(20, 20, "A4");
    writer.addPage(SimplePdfWriter::usLetter);
    writer.addText(20, 20, "Letter");
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));

    // The new page goes to the end, becomes the selected page and takes the size of the page
    // selected before: US Letter, 8.5 × 11 inches or 215.9 × 279.4 mm.
    pdf.selectPage(2);
    pdf.newPage();
    EXPECT_EQ(pdf.pageCount(), 3);
    EXPECT_EQ(pdf.selectedPage(), 3);
    EXPECT_NEAR(pdf.pageWidth(), 215.9, 0.01);
    EXPECT_NEAR(pdf.pageHeight(), 279.4, 0.01);

    // Moves the selected page, and the selection goes with it. The blank page has no text, so its
    // label is empty.
    pdf.movePage(1);
    EXPECT_EQ(pdf.selectedPage(), 1);
    EXPECT_NEAR(pdf.pageWidth(), 215.9, 0.01);
    EXPECT_EQ(pageLabels(pdf), QStringList({"", "A4", "Letter"}));
}

TEST(PdfDocuments, SaveOverTheLoadedFileAndKeepWorking) {
    TestFolders folders;
    const QString path = folders.path("letter.pdf");
    ASSERT_TRUE(writeFile(path, labelledPages({"Eins", "Zwei", "Drei"})));

    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromFile(path));
    // The first deletion leaves Eins and Drei, which are saved over the source. The second takes
    // Drei, now page 2, and leaves Eins.
    ASSERT_TRUE(pdf.deletePages(2, 1));
    pdf.setInformation("Velmora Creator", "Velmora Producer");
    ASSERT_TRUE(pdf.saveToFile(path));
    ASSERT_TRUE(pdf.deletePages(2, 1));  // the document still reads from the replaced file
    const QByteArray second = pdf.saveToMemory();

    PdfObject reader;
    ASSERT_TRUE(reader.loadFromFile(path));
    EXPECT_EQ(pageLabels(reader), QStringList({"Eins", "Drei"}));
    ASSERT_TRUE(reader.loadFromMemory(second));
    EXPECT_EQ(pageLabels(reader), QStringList({"Eins"}));
    EXPECT_TRUE(second.contains("(Velmora Creator)"));
    EXPECT_TRUE(second.contains("(Velmora Producer)"));
    EXPECT_FALSE(pdf.saveToFile(folders.path("missing/folder/x.pdf")));
}

TEST(PdfDocuments, RemovingTheSelectedDocumentSelectsTheNewestLeft) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"Erstes"})));
    const int first = pdf.selectedDocument();
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"Zweites"})));
    const int second = pdf.selectedDocument();
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"Drittes"})));
    const int third = pdf.selectedDocument();

    // Removing a document that is not selected leaves the selection alone. Removing the selected
    // one passes the selection to a remaining document, and to 0 when none is left.
    pdf.selectDocument(first);
    pdf.removeDocument(second);
    EXPECT_EQ(pdf.selectedDocument(), first);
    pdf.removeDocument(first);
    EXPECT_EQ(pdf.selectedDocument(), third);
    pdf.removeDocument(third);
    EXPECT_EQ(pdf.selectedDocument(), 0);
    EXPECT_EQ(pdf.documentCount(), 0);
}

}  // namespace
