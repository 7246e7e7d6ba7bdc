#include "PdfTestPages.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(PdfRobustness, UnreadableInputsAreRefused) {
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) garbage += char(i * 7919 % 251);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"header only", "%PDF-1.4\n"},
        {"no pages", SimplePdfWriter().toBytes()},
    };
    for (const auto& c : cases) {
        PdfObject pdf;
        EXPECT_FALSE(pdf.loadFromMemory(c.bytes)) << c.name;
        EXPECT_EQ(pdf.documentCount(), 0) << c.name;
    }
    TestFolders folders;
    PdfObject pdf;
    EXPECT_FALSE(pdf.loadFromFile(folders.path("missing.pdf")));
}

// A page tree whose /Count lies about the page objects it holds.
QByteArray lyingPageTree(const QByteArray& count, const QByteArray& kids = "[3 0 R 4 0 R]") {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /Contents %1 0 R /Resources << /Font << /F1 5 0 R >> >> >>";
    return pdfOf({
        {"<< /Type /Catalog /Pages 2 0 R >>"},
        {"<< /Type /Pages /Kids " + kids + " /Count " + count + " /MediaBox [0 0 595 842] >>"},
        {QByteArray(page).replace("%1", "6")},
        {QByteArray(page).replace("%1", "7")},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {"", "BT /F1 10 Tf 50 800 Td (Eins) Tj ET"},
        {"", "BT /F1 10 Tf 50 800 Td (Zwei) Tj ET"},
    });
}

TEST(PdfRobustness, PagesAreThoseThePageTreeReallyHolds) {
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList labels;
    } cases[] = {
        {"count far too high", lyingPageTree("100000"), {"Eins", "Zwei"}},
        {"count too high", lyingPageTree("20"), {"Eins", "Zwei"}},
        {"count too low", lyingPageTree("1"), {"Eins", "Zwei"}},
        {"a kid that is the tree itself", lyingPageTree("3", "[3 0 R 2 0 R 4 0 R]"), {"Eins", "Zwei"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(c.bytes));
        EXPECT_EQ(pdf.pageCount(), 2);
        EXPECT_EQ(pageLabels(pdf), c.labels);
        pdf.selectPage(2);
        EXPECT_NEAR(pdf.pageWidth(), 210, 0.5) << "the inherited media box stays with the page";
        PdfObject saved;
        ASSERT_TRUE(saved.loadFromMemory(pdf.saveToMemory()));
        EXPECT_EQ(saved.pageCount(), 2);
    }
}

// MuPDF repairs what it can of a cut file; whatever opens must stay usable.
TEST(PdfRobustness, TruncatedFilesFailOrStayUsable) {
    const QByteArray whole = labelledPages({"Eins", "Zwei", "Drei"});
    for (const qsizetype length :
         {qsizetype(20), whole.size() / 4, whole.size() / 2, whole.size() * 3 / 4, whole.size() - 30}) {
        PdfObject pdf;
        if (!pdf.loadFromMemory(whole.left(length))) {
            EXPECT_EQ(pdf.documentCount(), 0);
            continue;
        }
        for (int page = 1; page <= pdf.pageCount(); ++page) {
            pdf.selectPage(page);
            pdf.textBlocks();
            pdf.renderPage(page, 10);
        }
        PdfObject reader;
        EXPECT_TRUE(reader.loadFromMemory(pdf.saveToMemory())) << length;
    }
}

// Damaged documents found by fuzzing (tools/fuzz), kept below damaged-pdfs/,
// taken through what the letter splitter does: opened, a letter taken out, and
// the document saved. A save gives a file with the document's pages or nothing.
TEST(PdfRobustness, DamagedFilesOpenAndSaveWithTheirPagesOrFail) {
    const struct {
        const char* file;
        bool opens;
        bool saves;
    } cases[] = {
        // An annotation leads MuPDF to a damaged object; the file it rebuilds
        // from the objects it finds has lost its page tree.
        {"annotation-leads-to-rebuild-without-pages.pdf", false, false},
        // The page has a key that is an empty name, which MuPDF writes tight
        // against the value after it: "/" "null" came back as the name "/null".
        {"empty-name-key.pdf", true, true},
        // Taking the letter out reaches a damaged object; the rebuilt document
        // has no pages left and must not be saved as if it were whole.
        {"pages-lost-while-extracting.pdf", true, false},
        // A branch of the page tree names another node as its parent, and the
        // links up from a page run in a circle: MuPDF followed them for ever
        // when a page was added.
        {"page-tree-parent-loop.pdf", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/tests/pdf/damaged-pdfs/") + c.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        PdfObject pdf;
        ASSERT_EQ(pdf.loadFromMemory(file.readAll()), c.opens);
        if (!c.opens) {
            EXPECT_EQ(pdf.documentCount(), 0);
            continue;
        }
        const int job = pdf.selectedDocument();
        ASSERT_TRUE(pdf.extractPageRanges("1"));
        pdf.removeDocument(pdf.selectedDocument());
        ASSERT_EQ(pdf.selectedDocument(), job);

        const QByteArray saved = pdf.saveToMemory();
        EXPECT_EQ(!saved.isEmpty(), c.saves);
        PdfObject reader;
        if (c.saves) {
            EXPECT_TRUE(reader.loadFromMemory(saved));
            EXPECT_EQ(reader.pageCount(), pdf.pageCount());
        }
    }
}

TEST(PdfRobustness, HugePageRendersOnlyAtLowResolution) {
    SimplePdfWriter writer;
    writer.addPage({5080, 5080});  // 14400 × 14400 pt
    writer.addText(20, 20, "Riesig");
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
    EXPECT_NEAR(pdf.pageWidth(), 5080, 0.1);
    EXPECT_TRUE(pdf.renderPage(1, 96).isNull());
    EXPECT_EQ(pdf.renderPage(1, 7.2).size(), QSize(1440, 1440));
    EXPECT_EQ(findBlock(pdf, "Riesig").text, "Riesig");
}

TEST(PdfRobustness, OperationsWithoutDocumentFailCleanly) {
    PdfObject pdf;
    EXPECT_EQ(pdf.pageCount(), 0);
    EXPECT_EQ(pdf.selectedPage(), 0);
    EXPECT_FALSE(pdf.extractPageRanges("1"));
    EXPECT_FALSE(pdf.mergeDocument(1));
    EXPECT_FALSE(pdf.deletePages(1, 1));
    EXPECT_TRUE(pdf.saveToMemory().isEmpty());
    EXPECT_FALSE(pdf.saveToFile("/nonexistent/x.pdf"));
    EXPECT_EQ(pdf.capturePage(1), 0);
    EXPECT_FALSE(pdf.drawCapturedPage(1, 0, 0, 10, 10));
    EXPECT_FALSE(pdf.normalisePage());
    EXPECT_EQ(pdf.newContentStream(), 0);
    EXPECT_EQ(pdf.newOptionalContentGroup("Gruppe"), 0);
    EXPECT_TRUE(pdf.textBlocks().isEmpty());
    EXPECT_TRUE(pdf.renderPage(1, 96).isNull());
    EXPECT_EQ(pdf.pageWidth(), 0);
    pdf.newPage();
    pdf.movePage(1);
    pdf.setPageSizeA4();
    pdf.setCropBox(0, 0, 10, 10);
    pdf.setInformation("a", "b");
    pdf.decrypt();
    EXPECT_EQ(pdf.documentCount(), 0);
}

// Each worker owns a PdfObject; they run at the same time without sharing anything.
TEST(PdfRobustness, ObjectsWorkConcurrentlyInTwoThreads) {
    const QByteArray job = labelledPages({"Eins", "Zwei", "Drei", "Vier"});
    auto worker = [&job](int& letters) {
        PdfObject pdf;
        if (!pdf.loadFromMemory(job)) return;
        const int source = pdf.selectedDocument();
        for (int round = 0; round < 25; ++round) {
            pdf.selectDocument(source);
            if (!pdf.extractPageRanges(QString::number(round % 4 + 1))) return;
            const QList<TextBlock> blocks = pdf.textBlocks();
            const QImage picture = pdf.renderPage(1, 24);
            const QByteArray saved = pdf.saveToMemory();
            pdf.removeDocument(pdf.selectedDocument());
            const QString expected = QStringList({"Eins", "Zwei", "Drei", "Vier"})[round % 4];
            if (blocks.size() != 1 || blocks[0].text != expected || picture.isNull() || saved.isEmpty() ||
                PdfObject::textWidth(expected, 10) <= 0)
                return;
            ++letters;
        }
    };
    int first = 0;
    int second = 0;
    std::thread one(worker, std::ref(first));
    std::thread two(worker, std::ref(second));
    one.join();
    two.join();
    EXPECT_EQ(first, 25);
    EXPECT_EQ(second, 25);
}

}  // namespace
