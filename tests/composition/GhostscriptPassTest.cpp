#include "client/composition/GhostscriptPass.h"

#include "ComposerFixture.h"

#include <QFile>

namespace {

using Version = CompositionVersion;

// A one-page letter with a red square from 50 to 150 points, bottom left.
QByteArray redLetter() {
    SimplePdfWriter pdf;
    pdf.addPage();
    pdf.addText(25, 55, "A 1");
    pdf.addOperators("1 0 0 rg 50 50 100 100 re f\n");
    return pdf.toBytes();
}

// The colour in the middle of the red square at 72 dpi.
QColor squareColour(PdfObject& pdf) {
    const QImage page = pdf.renderPage(1, 72);
    return page.pixelColor(100, page.height() - 100);
}

class GhostscriptPassTest : public ComposerTest {
protected:
    QStringList temporaryFiles() { return QDir(folders.path("tmp")).entryList(QDir::Files); }
};

TEST_F(GhostscriptPassTest, APreviewInBlackAndWhiteIsGreyAndAColourOneIsRewrittenInColour) {
    environment.ghostscript = "/usr/bin/gs";
    for (const int color : {0, 1}) {
        SCOPED_TRACE(color);
        db.execute("DELETE FROM Mailings");
        storeMailing(db, {1, 1, redLetter(), {0, color, 0, 0, 0, 0}});

        const ComposedMailing composed = compose(1, Version::Preview);

        PdfObject& pdf = *composed.version(Version::Preview);
        // The version read before the run stays open unselected.
        EXPECT_EQ(pdf.documentCount(), 2);
        const QColor colour = squareColour(pdf);
        if (color == 0) {
            EXPECT_EQ(colour.red(), colour.green());
            EXPECT_EQ(colour.green(), colour.blue());
        } else {
            EXPECT_GT(colour.red(), 200);
            EXPECT_LT(colour.green(), 50);
        }
        EXPECT_EQ(pages(pdf), QStringList{"A 1|DM"});
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
    }
    const QStringList calls = logs.debugMessages().filter("Rufe Ghostscript mit Quelldatei");
    ASSERT_EQ(calls.size(), 2);
    // Both files have unique names of their own in the private temporary folder.
    const QRegularExpressionMatch files =
        QRegularExpression(R"re((/tmp/vel\w{6}\.pdf)" und Zieldatei ".*(/tmp/vel\w{6}\.pdf)")re").match(calls[0]);
    ASSERT_TRUE(files.hasMatch()) << calls[0].toStdString();
    EXPECT_NE(files.captured(1), files.captured(2));
}

// Black-and-white copies for export and print pass through neither run.
TEST_F(GhostscriptPassTest, BlackAndWhiteCopiesAreNotRewritten) {
    environment.ghostscript = "/usr/bin/gs";
    storeMailing(db, {1, 1, redLetter()});
    CompositionRequest request{1};
    request.fileExport = request.print = true;

    const ComposedMailing composed = composeMailing(db, request, environment);

    EXPECT_EQ(composed.version(Version::FileExport)->documentCount(), 1);
    EXPECT_EQ(composed.version(Version::Print)->documentCount(), 1);
    EXPECT_TRUE(logs.debugMessages().filter("Rufe Ghostscript").isEmpty());
}

// Whatever goes wrong with Ghostscript, the version keeps its document and no
// temporary file stays behind.
TEST_F(GhostscriptPassTest, AFailedRunKeepsTheDocument) {
    const struct {
        const char* name;
        QByteArray script;  // empty: no program at all
    } cases[] = {
        {"not installed", {}},
        {"writes nothing", "exit 0\n"},
        {"fails after writing a stub", "echo '%PDF-1.4 broken' > \"$out\"\nexit 1\n"},
        {"writes another page count", "cp \"$0.two-pages.pdf\" \"$out\"\nexit 0\n"},
        {"hangs", "sleep 100000\n"},
    };
    // A hung run is ended soon; the others end by themselves long before.
    environment.ghostscriptTimeLimit = {std::chrono::milliseconds(300), std::chrono::milliseconds(0)};
    SimplePdfWriter twoPages = overlayPdf({"X 1", "X 2"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script.isEmpty()) {
            environment.ghostscript = folders.path("absent/gs");
        } else {
            writeFakeGhostscript(c.script);
            twoPages.save(environment.ghostscript + ".two-pages.pdf");
        }
        db.execute("DELETE FROM Mailings");
        storeMailing(db, {1, 1, redLetter(), {0, 1, 0, 0, 0, 0}});

        const ComposedMailing composed = compose(1, Version::Print);

        PdfObject& pdf = *composed.version(Version::Print);
        EXPECT_EQ(pdf.documentCount(), 1);
        EXPECT_EQ(pages(pdf), QStringList{"A 1|DM"});
        EXPECT_GT(squareColour(pdf).red(), 200);
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
    }
    EXPECT_EQ(logs.errorMessages().filter("Ghostscript lief länger als 0.3 s (Grenze für 1 Seiten)").size(), 1)
        << logs.errorMessages().join("\n").toStdString();
}

}  // namespace
