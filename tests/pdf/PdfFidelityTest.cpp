// What a letter cut from a job shows must be what the job showed: hidden
// layers stay hidden, filled-in form fields stay filled in, the document
// information is written, and a justified text reads as it was typed.
#include "PdfTestPages.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The font goes in as object 6 in draftLayerJob() and as object 5 in filledFormJob(), because
// pdfOf() numbers objects by their place in the list. The /F1 and /Helv entries must name that
// number.
const QByteArray helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// Two pages with the recipient in the open and "ENTWURF" in a layer the
// document hides.
QByteArray draftLayerJob() {
    // BDC and EMC enclose the text as optional content. The name L1 leads through the page's
    // /Properties to object 5, the group that the catalog lists under /OFF. The leading newline
    // keeps the operators apart from the ET before them.
    const QByteArray draft = "\n/OC /L1 BDC BT /F1 40 Tf 100 400 Td (ENTWURF) Tj ET EMC";
    // A template for both pages. %1 takes the number of the content stream, 7 or 8, and is
    // replaced in a copy because replace() changes the array it is called on.
    const QByteArray page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> "
        "/Properties << /L1 5 0 R >> >> /Contents %1 0 R >>";
    // References are written by hand and follow the list order: 3 and 4 are the pages, 5 the
    // layer, 6 the font, 7 and 8 the contents. An object inserted in between shifts the later
    // numbers, and the references must be changed with it.
    return pdfOf({
        {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] /Order [5 0 R] >> >> >>"},
        {"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
        {QByteArray(page).replace("%1", "7")},
        {QByteArray(page).replace("%1", "8")},
        {"<< /Type /OCG /Name (Entwurf) >>"},
        {helvetica},
        {"", "BT /F1 11 Tf 70 650 Td (Anna Schmidt) Tj ET" + draft},
        {"", "BT /F1 11 Tf 70 650 Td (Seite zwei) Tj ET" + draft},
    });
}

// One page with three form fields: one with an appearance of its value, one
// with a value only, and one hidden.
QByteArray filledFormJob() {
    // The dictionary is left open on purpose: each field adds its own entries and the closing
    // brackets.
    const QByteArray field = "<< /Type /Annot /Subtype /Widget /FT /Tx /P 3 0 R /DA (/Helv 11 Tf 0 g) ";
    // Objects 4, 7 and 8 are the fields, 9 and 10 the appearances that 4 and 8 refer to. Field 7
    // has no /AP, so its text can only come from /V. In the annotation flags 4 means print and 2
    // means hidden, so /F 6 marks the last field as hidden although it has both a value and an
    // appearance.
    return pdfOf({
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 7 0 R 8 0 R] "
         "/DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 11 Tf 0 g) >> >>"},
        {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
         "/Contents 6 0 R /Annots [4 0 R 7 0 R 8 0 R] >>"},
        {field + "/T (Name) /V (Anna Schmidt) /Rect [70 640 300 660] /F 4 /AP << /N 9 0 R >> >>"},
        {helvetica},
        {"", "BT /F1 11 Tf 70 500 Td (Sehr geehrte Damen und Herren) Tj ET"},
        {field + "/T (Ort) /V (10115 Berlin) /Rect [70 610 300 630] /F 4 >>"},
        {field + "/T (Intern) /V (GEHEIM) /Rect [70 580 300 600] /F 6 /AP << /N 10 0 R >> >>"},
        {"/Type /XObject /Subtype /Form /BBox [0 0 230 20] /Resources << /Font << /F1 5 0 R >> >>",
         "/Tx BMC BT /F1 11 Tf 2 5 Td (Anna Schmidt) Tj ET EMC"},
        {"/Type /XObject /Subtype /Form /BBox [0 0 230 20] /Resources << /Font << /F1 5 0 R >> >>",
         "/Tx BMC BT /F1 11 Tf 2 5 Td (GEHEIM) Tj ET EMC"},
    });
}

// Leaves the given page selected. As the blocks are joined with a separator, comparing the result
// with a single text also proves that the page has no second block, such as a layer that should be
// hidden.
QString pageText(PdfObject& pdf, int page) {
    pdf.selectPage(page);
    QStringList texts;
    for (const TextBlock& block : pdf.textBlocks()) texts << block.text;
    return texts.join(" | ");
}

// The selected document saved and opened again, as the store keeps a letter.
std::unique_ptr<PdfObject> reopened(PdfObject& pdf) {
    // EXPECT_TRUE notes a failure and goes on, as ASSERT_TRUE cannot be used in a function that
    // returns a value. The caller therefore gets an object even when saving or loading failed, and
    // its own checks then fail as well.
    auto copy = std::make_unique<PdfObject>();
    EXPECT_TRUE(copy->loadFromMemory(pdf.saveToMemory()));
    return copy;
}

// The text is read three times: from the job, from the extracted letter in memory, and from that
// letter after saving. The last reading finds a layer setting that is lost only on the way into
// the file.
TEST(PdfFidelity, HiddenLayerStaysHiddenInExtractedLetters) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(draftLayerJob()));
    ASSERT_EQ(pageText(pdf, 1), "Anna Schmidt") << "the job itself hides the layer";

    // The extracted letter becomes the selected document, so the job's page 2 is read as page 1
    // from here on.
    ASSERT_TRUE(pdf.extractPageRanges("2"));
    EXPECT_EQ(pageText(pdf, 1), "Seite zwei");
    EXPECT_EQ(pageText(*reopened(pdf), 1), "Seite zwei");
}

// The layer's hidden state is kept in the document's catalog and not on its pages, so a merge has
// to carry it over to the target. The target either has no layer settings at all or already has
// some that must be combined with the new ones.
TEST(PdfFidelity, HiddenLayerStaysHiddenOnMergedPages) {
    const struct {
        const char* name;
        bool targetHasLayers;
    } cases[] = {{"target without layers", false}, {"target with a layer of its own", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"Brief"})));
        // Loading another document changes the selection, so the number is kept for returning to
        // the letter before the merge.
        const int letter = pdf.selectedDocument();
        if (c.targetHasLayers) {
            // The group is added to the selected document, so this has to come before the
            // attachment is loaded. A result of 0 means that no group was made.
            ASSERT_NE(pdf.newOptionalContentGroup("Briefpapier"), 0);
        }
        ASSERT_TRUE(pdf.loadFromMemory(draftLayerJob()));
        const int attachment = pdf.selectedDocument();
        // mergeDocument() adds the pages of its argument to the selected document, so the letter
        // must be selected again. Its one page stays first and the attachment's two follow as
        // pages 2 and 3.
        pdf.selectDocument(letter);
        ASSERT_TRUE(pdf.mergeDocument(attachment));
        ASSERT_EQ(pdf.pageCount(), 3);
        EXPECT_EQ(pageText(pdf, 2), "Anna Schmidt");
        EXPECT_EQ(pageText(pdf, 3), "Seite zwei");
        EXPECT_EQ(pageText(*reopened(pdf), 3), "Seite zwei");
    }
}

// pageText() sees the values as ordinary text blocks right after loading. The second half repeats
// the check on an extracted, saved and reopened letter, where the values must still be found.
TEST(PdfFidelity, FilledInFormFieldsBecomePartOfThePage) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(filledFormJob()));
    const QString text = pageText(pdf, 1);
    EXPECT_TRUE(text.contains("Anna Schmidt")) << text.toStdString();
    EXPECT_TRUE(text.contains("10115 Berlin")) << "a value without appearance: " << text.toStdString();
    EXPECT_FALSE(text.contains("GEHEIM")) << "a hidden field stays off paper: " << text.toStdString();

    ASSERT_TRUE(pdf.extractPageRanges("1"));
    const QString extracted = pageText(*reopened(pdf), 1);
    EXPECT_TRUE(extracted.contains("Anna Schmidt")) << extracted.toStdString();
    EXPECT_TRUE(extracted.contains("10115 Berlin")) << extracted.toStdString();
}

TEST(PdfFidelity, FormFieldValueLiesWhereTheFieldWas) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(filledFormJob()));
    for (const TextBlock& block : pdf.textBlocks()) {
        // Other blocks on the page are passed over. corners[3] is the lower-left corner in
        // millimetres: 70 + 2 = 72 pt, which is one inch or 25.4 mm.
        if (block.text != "Anna Schmidt") continue;
        // The appearance draws 2 pt right of and 5 pt above the field's lower-left corner (70, 640).
        EXPECT_NEAR(block.corners[3].x(), 25.4, 0.5);  // 72 pt
        // Leaving at the first match means that FAIL() below is reached only if no block has the
        // value.
        return;
    }
    FAIL() << "no block with the field's value";
}

// The file is read by poppler's pdfinfo, so the result does not depend on PdfObject understanding
// its own output. If the program does not end within 30 seconds, the failure is noted and whatever
// it has printed so far is returned.
QString pdfInfo(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    EXPECT_TRUE(info.waitForFinished(30000));
    return QString::fromUtf8(info.readAllStandardOutput());
}

TEST(PdfFidelity, InformationIsWrittenAlsoWhenTheSourceHasNone) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is missing";
    TestFolders folders;
    const struct {
        const char* name;
        bool extract;
    } cases[] = {{"the loaded document", false}, {"an extracted letter", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"eins", "zwei"})));
        if (c.extract) {
            // Extraction comes before setInformation(), so that the information goes to the
            // letter, which is then the selected document.
            ASSERT_TRUE(pdf.extractPageRanges("2"));
        }
        pdf.setInformation("Velmora", "Velmora 3.0.8");
        // The flag gives each case a file name of its own, so the second case cannot read the file
        // of the first.
        const QString path = folders.path(QString("%1.pdf").arg(c.extract));
        ASSERT_TRUE(pdf.saveToFile(path));
        const QString info = pdfInfo(path);
        // The expression skips the blanks with which pdfinfo aligns its columns. The line break at
        // the end makes a longer value, one with something added after the name, fail.
        EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Velmora\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Producer:\\s+Velmora 3.0.8\\n"))) << info.toStdString();
    }
}

// groff justifies lines by drawing blanks inside words and pulling them back.
TEST(PdfFidelity, BlanksPulledBackInsideWordsAreNoWordBreaks) {
    if (QStandardPaths::findExecutable("groff").isEmpty()) GTEST_SKIP() << "groff is missing";
    TestFolders folders;
    const QString troff = folders.path("brief.tr");
    // Helvetica with its kerning, justified: groff writes blanks inside words and takes them back.
    ASSERT_TRUE(writeFile(troff,
                          ".fam H\n.ll 4i\n.ad b\nFrau Greta Sommer\n.br\nAhornweg 17\n.br\n60311 Frankfurt am Main\n"
                          ".sp\nSehr geehrte Frau Sommer, wir danken Ihnen herzlich fuer Ihren freundlichen Brief "
                          "vom vergangenen Monat.\n"));
    QProcess groff;
    // groff writes its PostScript to standard output. The redirection only takes effect if it is
    // set before start().
    groff.setStandardOutputFile(folders.path("brief.ps"));
    groff.start("groff", {"-Tps", troff});
    ASSERT_TRUE(groff.waitForFinished(30000));
    // Ghostscript turns the PostScript into the PDF under test. execute() returns a negative
    // number if the program cannot be started, so that also fails here.
    ASSERT_EQ(QProcess::execute("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                       "-sOutputFile=" + folders.path("brief.pdf"), folders.path("brief.ps")}),
              0);

    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromFile(folders.path("brief.pdf")));
    // The blocks are joined with " | ", so a phrase is found only if it lies whole within one
    // block and no blank has been read into one of its words.
    const QString text = pageText(pdf, 1);
    for (const char* phrase :
         {"Frau Greta Sommer", "Ahornweg 17", "60311 Frankfurt am Main", "Sehr geehrte Frau Sommer"})
        EXPECT_TRUE(text.contains(phrase)) << phrase << " in " << text.toStdString();
}

}  // namespace
