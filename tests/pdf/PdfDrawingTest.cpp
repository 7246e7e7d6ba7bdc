/*
 * Checks where content ends up on a page, in millimetres from the top left corner. Most tests
 * write pages with SimplePdfWriter, capture one, which takes it out of the document, and draw it
 * into a box on another page. findBlock() then gives the corners of a text, and expectCornersAt()
 * compares them with the corners before the change, moved by the function the test expects. Where
 * visibility counts, the page is rendered and the dark pixels of an area are counted. Capturing
 * shifts page numbers, so positions are read before it and pages are selected again after it.
 */
#include "PdfTestPages.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Corners are compared by index, so a text in the right place but turned or mirrored fails too.
// The tolerance is 0.05 mm. A missing text ends only this helper; the calling test goes on.
void expectCornersAt(const TextBlock& block, const TextBlock& original, const std::function<QPointF(QPointF)>& moved) {
    ASSERT_FALSE(block.text.isEmpty()) << "text missing";
    for (int i = 0; i < 4; ++i) {
        const QPointF expected = moved(original.corners[i]);
        EXPECT_NEAR(block.corners[i].x(), expected.x(), 0.05) << "corner " << i;
        EXPECT_NEAR(block.corners[i].y(), expected.y(), 0.05) << "corner " << i;
    }
}

// Pixel rectangle of an area given in millimetres, for a rendering at dpi.
QRect pixels(QRectF millimetres, double dpi) {
    // An inch has 25.4 mm. At 36 dpi an area from 20 to 120 mm runs from 28.3 to 170.1 pixels, and
    // toAlignedRect() widens it to whole pixels, 28 to 170.
    const double scale = dpi / 25.4;
    return QRectF(millimetres.topLeft() * scale, millimetres.size() * scale).toAlignedRect();
}

TEST(PdfDrawing, CapturedPageIsDrawnIntoTheBox) {
    SimplePdfWriter writer;
    writer.addPage();
    writer.addText(20, 20, "Ziel");
    writer.addPage();
    writer.addText(30, 60, "Erfasst");
    const QByteArray bytes = writer.toBytes();

    // Box: left 160, bottom 200 (top 51.5), 105 × 148.5 mm, that is half the A4 page.
    const struct {
        double angle;
        // The point (30, 60) of the captured page goes to (175, 81.5) without a turn and to (41.5,
        // 185) with a quarter turn. The turned box covers 11.5 to 160 mm across and 95 to 200 mm
        // down.
        std::function<QPointF(QPointF)> moved;
    } cases[] = {
        {0, [](QPointF p) { return QPointF(160 + p.x() / 2, 51.5 + p.y() / 2); }},
        // Turned counter-clockwise about the box's bottom-left corner: the page's top edge now faces left.
        {90, [](QPointF p) { return QPointF(160 - 148.5 + p.y() / 2, 200 - p.x() / 2); }},
    };
    for (const auto& c : cases) {
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(bytes));
        pdf.selectPage(2);
        // Has to be read before the capture, which removes the page.
        const TextBlock original = findBlock(pdf, "Erfasst");
        const int capture = pdf.capturePage(2);
        ASSERT_GT(capture, 0);
        EXPECT_EQ(pdf.pageCount(), 1);
        // A document must keep a page, so capturing the last one is refused with 0, which is never
        // the number of a capture.
        EXPECT_EQ(pdf.capturePage(1), 0) << "the last page cannot be captured";

        pdf.selectPage(1);
        ASSERT_TRUE(pdf.drawCapturedPageRotated(capture, 160, 200, 105, 148.5, c.angle));
        const TextBlock drawn = findBlock(pdf, "Erfasst");
        // The size read back includes the scaling of the box: 5 is half of the size written.
        EXPECT_NEAR(drawn.fontSize, 5, 0.01);
        expectCornersAt(drawn, original, c.moved);
        EXPECT_EQ(findBlock(pdf, "Ziel").text, "Ziel");

        // A capture can also be drawn into another document.
        ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"Anderes"})));
        // Here the vertical position is the top of the box, whereas drawCapturedPageRotated()
        // takes its bottom. The box fills the page, so the text must be where it was on its own
        // page.
        ASSERT_TRUE(pdf.drawCapturedPage(capture, 0, 0, 210, 297));
        expectCornersAt(findBlock(pdf, "Erfasst"), original, [](QPointF p) { return p; });
    }
}

// A page's own content may leave a transformation in force; what is drawn on top must not inherit it.
TEST(PdfDrawing, DrawingIgnoresThePageOwnGraphicsState) {
    SimplePdfWriter writer;
    writer.addPage();
    // Halves everything that follows, measured from the bottom left corner of the page. If the
    // drawing inherited it, a point at (30, 60) would appear at (15, 178.5).
    writer.addOperators("0.5 0 0 0.5 0 0 cm");  // never restored
    writer.addPage();
    writer.addText(30, 60, "Oben");
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
    pdf.selectPage(2);
    const TextBlock original = findBlock(pdf, "Oben");
    const int capture = pdf.capturePage(2);
    pdf.selectPage(1);
    ASSERT_TRUE(pdf.drawCapturedPage(capture, 0, 0, 210, 297));
    expectCornersAt(findBlock(pdf, "Oben"), original, [](QPointF p) { return p; });
}

TEST(PdfDrawing, NormalisePageTurnsTheContentAlong) {
    // Where a point of the unrotated A4 page (210 × 297 mm) is seen on the page as shown.
    const struct {
        int rotation;
        // The point (30, 60) is seen at (237, 30) for 90 degrees, at (180, 237) for 180 and at
        // (60, 180) for 270.
        std::function<QPointF(QPointF)> shown;
    } cases[] = {
        {90, [](QPointF p) { return QPointF(297 - p.y(), p.x()); }},
        {180, [](QPointF p) { return QPointF(210 - p.x(), 297 - p.y()); }},
        {270, [](QPointF p) { return QPointF(p.y(), 210 - p.x()); }},
    };
    for (const auto& c : cases) {
        SimplePdfWriter writer;
        writer.addPage(SimplePdfWriter::a4, c.rotation);
        writer.addText(30, 60, "Gedreht", 14);
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
        EXPECT_EQ(pdf.pageRotation(), c.rotation);
        EXPECT_NEAR(pdf.pageWidth(), 210, 0.01);  // sizes are those of the unrotated page
        const TextBlock before = findBlock(pdf, "Gedreht");
        // Rendering applies the page rotation, so the picture must look the same after the
        // rotation has been worked into the content.
        const QImage shownBefore = pdf.renderPage(1, 36);

        ASSERT_TRUE(pdf.normalisePage());
        EXPECT_EQ(pdf.pageRotation(), 0);
        // A quarter turn swaps width and height; a half turn keeps them.
        const bool turned = c.rotation != 180;
        EXPECT_NEAR(pdf.pageWidth(), turned ? 297 : 210, 0.01);
        EXPECT_NEAR(pdf.pageHeight(), turned ? 210 : 297, 0.01);
        expectCornersAt(findBlock(pdf, "Gedreht"), before, c.shown);

        const QImage shownAfter = pdf.renderPage(1, 36);
        ASSERT_EQ(shownAfter.size(), shownBefore.size());
        // Two blank pictures would also agree, so there must be some text to compare. The counts
        // may then differ by a tenth, as the turned letters are drawn anew.
        EXPECT_GT(darkPixels(shownAfter), 20);
        EXPECT_NEAR(darkPixels(shownAfter), darkPixels(shownBefore), darkPixels(shownBefore) / 10);
    }
}

TEST(PdfDrawing, PageRotationSnapsToQuarterTurns) {
    // 450 loses a full turn and reads as 90, -90 gains one and reads as 270, and 181 becomes 180.
    // The calls follow each other on the same page, so each sets the rotation rather than adding
    // to the last one.
    const struct {
        int set;
        int read;
    } cases[] = {{0, 0}, {90, 90}, {450, 90}, {-90, 270}, {181, 180}};
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(labelledPages({"Seite"})));
    for (const auto& c : cases) {
        pdf.setPageRotation(c.set);
        EXPECT_EQ(pdf.pageRotation(), c.read) << c.set;
    }
}

// The letter splitting redraws a US-Letter page stretched onto A4.
TEST(PdfDrawing, UsLetterStretchedOntoA4) {
    SimplePdfWriter writer;
    writer.addPage(SimplePdfWriter::usLetter);
    writer.addText(20, 50, "Brief");
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
    const TextBlock before = findBlock(pdf, "Brief");

    // The new page has to exist before the capture, since the only page of a document cannot be
    // captured. Afterwards it is page 1 and still has the Letter size until setPageSizeA4().
    pdf.newPage();
    const int capture = pdf.capturePage(1);
    ASSERT_GT(capture, 0);
    pdf.selectPage(1);
    pdf.setPageSizeA4();
    EXPECT_NEAR(pdf.pageWidth(), 210, 0.01);
    EXPECT_NEAR(pdf.pageHeight(), 297, 0.01);
    // The bottom edge is at 297 mm and the box fills the A4 page. Width and height are scaled
    // separately: a point at (20, 50) moves to about (19.45, 53.15).
    ASSERT_TRUE(pdf.drawCapturedPageRotated(capture, 0, 297, 210, 297, 0));
    expectCornersAt(findBlock(pdf, "Brief"), before,
                    [](QPointF p) { return QPointF(p.x() * 210 / 215.9, p.y() * 297 / 279.4); });
}

TEST(PdfDrawing, CropBoxBoundsRenderingAndPositions) {
    SimplePdfWriter writer;
    writer.addPage();
    writer.addText(30, 60, "Fenster", 12);
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
    // At 72 dpi a pixel is one PDF point, and A4 measures about 595 × 842 points.
    const QImage page = pdf.renderPage(1, 72);
    EXPECT_NEAR(page.width(), 595, 1);
    EXPECT_NEAR(page.height(), 842, 1);
    const TextBlock before = findBlock(pdf, "Fenster");

    // Left, top, width and height of the window. At 96 dpi, 85 × 45 mm give about 321 × 170
    // pixels. The text written at (30, 60) is now at (10, 11), inside the area counted below.
    pdf.setCropBox(20, 49, 85, 45);
    const QImage window = pdf.renderPage(1, 96);
    EXPECT_NEAR(window.width(), 321, 1);
    EXPECT_NEAR(window.height(), 170, 1);
    EXPECT_EQ(window.format(), QImage::Format_RGB888);
    EXPECT_GT(darkPixels(window, pixels({10, 5, 30, 8}, 96)), 20);

    // Positions are measured in the visible box from now on.
    EXPECT_NEAR(pdf.pageWidth(), 85, 0.01);
    EXPECT_NEAR(pdf.pageHeight(), 45, 0.01);
    expectCornersAt(findBlock(pdf, "Fenster"), before, [](QPointF p) { return p - QPointF(20, 49); });
}

// The under-laying of stationery as the production PDF does it: the overlay in
// an optional content stream of a new page, the letter page drawn on top.
TEST(PdfDrawing, StationeryUnderLetterInOptionalGroup) {
    SimplePdfWriter writer;
    writer.addPage();
    writer.addText(20, 100, "Brief", 12);
    writer.addPage();
    writer.addText(20, 40, "BRIEFPAPIER", 40);
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
    // Captured first, so the letter remains as page 1 and the document is not left empty.
    const int stationery = pdf.capturePage(2);
    ASSERT_GT(stationery, 0);

    pdf.newPage();
    const int stream = pdf.newContentStream();
    EXPECT_EQ(stream, 1);
    pdf.selectContentStream(stream);
    const int group = pdf.newOptionalContentGroup("Briefpapier (Seite 1)");
    ASSERT_GT(group, 0);
    ASSERT_TRUE(pdf.drawCapturedPage(stationery, 0, 0, 210, 297));
    pdf.setContentStreamOptional(group);
    pdf.setOptionalContentGroupVisible(group, true);
    // Takes the letter page away as well, which makes the new page the only one; it is selected by
    // its new number. The letter must land outside the optional stream, as the rendering with the
    // group hidden shows.
    const int letter = pdf.capturePage(1);
    ASSERT_GT(letter, 0);
    pdf.selectPage(pdf.pageCount());
    ASSERT_TRUE(pdf.drawCapturedPage(letter, 0, 0, 210, 297));
    pdf.movePage(1);
    ASSERT_EQ(pdf.pageCount(), 1);

    QStringList texts;
    for (const TextBlock& block : pdf.textBlocks()) texts << block.text;
    EXPECT_EQ(texts, QStringList({"BRIEFPAPIER", "Brief"}));  // in drawing order: the stationery first

    // The two areas do not overlap: the stationery text lies between 25 and 40 mm from the top,
    // the letter text between 95 and 101 mm.
    const QRect stationeryArea = pixels({20, 25, 100, 15}, 36);
    const QRect letterArea = pixels({20, 95, 12, 6}, 36);
    EXPECT_GT(darkPixels(pdf.renderPage(1, 36), stationeryArea), 100);
    // Nothing else is drawn in the stationery area, so a hidden group must leave exactly 0 dark
    // pixels there.
    pdf.setOptionalContentGroupVisible(group, false);
    const QImage hidden = pdf.renderPage(1, 36);
    EXPECT_EQ(darkPixels(hidden, stationeryArea), 0);
    EXPECT_GT(darkPixels(hidden, letterArea), 5);

    // Saved while the group is hidden, so the second reader also proves that the file keeps the
    // visibility.
    const QByteArray saved = pdf.saveToMemory();
    EXPECT_TRUE(saved.contains("/OCProperties"));
    PdfObject reader;
    ASSERT_TRUE(reader.loadFromMemory(saved));
    const QImage reread = reader.renderPage(1, 36);
    EXPECT_EQ(darkPixels(reread, stationeryArea), 0);
    EXPECT_GT(darkPixels(reread, letterArea), 5);
}

// Drawing into a stream before or after it is made optional both end up in the group.
TEST(PdfDrawing, OptionalStreamTakesDrawingsInEitherOrder) {
    SimplePdfWriter writer;
    writer.addPage();
    writer.addText(20, 100, "Brief", 12);
    writer.addPage();
    writer.addText(20, 40, "CODE", 40);
    const QRect codeArea = pixels({20, 25, 60, 15}, 36);
    // Each round draws the same page twice, once before and once after the stream is made optional
    // or both times after it. A drawing left outside the group would still show when the group is
    // hidden.
    for (const bool optionalFirst : {false, true}) {
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
        const int code = pdf.capturePage(2);
        pdf.selectPage(1);
        const int group = pdf.newOptionalContentGroup("DataMatrix-Codes");
        pdf.selectContentStream(pdf.newContentStream());
        if (optionalFirst) pdf.setContentStreamOptional(group);
        ASSERT_TRUE(pdf.drawCapturedPage(code, 0, 0, 210, 297));
        if (!optionalFirst) pdf.setContentStreamOptional(group);
        ASSERT_TRUE(pdf.drawCapturedPage(code, 0, 0, 210, 297));
        // Leaves the optional stream, so that later drawing on this page would not join the group.
        pdf.selectContentStream(0);

        EXPECT_GT(darkPixels(pdf.renderPage(1, 36), codeArea), 100) << optionalFirst;
        pdf.setOptionalContentGroupVisible(group, false);
        EXPECT_EQ(darkPixels(pdf.renderPage(1, 36), codeArea), 0) << optionalFirst;
        // The letter text is not part of the group and must still be found while the group is
        // hidden.
        EXPECT_EQ(findBlock(pdf, "Brief").text, "Brief");
    }
}

}  // namespace
