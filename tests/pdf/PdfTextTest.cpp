#include "PdfTestPages.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// An inch is 72 pt or 25.4 mm, so a 10 pt font has an em of about 3.53 mm.
constexpr double millimetresPerPoint = 25.4 / 72;

struct PlacedText {
    double x;
    double baseline;
    QString text;
    double fontSize;
};

// The items are drawn in list order, all on a single page of the writer's default size.
QByteArray pageWith(const QList<PlacedText>& items) {
    SimplePdfWriter writer;
    writer.addPage();
    for (const PlacedText& item : items) writer.addText(item.x, item.baseline, item.text, item.fontSize);
    return writer.toBytes();
}

// A failed load gives a marker text instead of an empty list. Otherwise PageWithoutTextHasNoBlocks
// would also pass for a file that cannot be opened.
QStringList blockTexts(const QByteArray& bytes) {
    PdfObject pdf;
    if (!pdf.loadFromMemory(bytes)) return {"(nicht geladen)"};
    QStringList texts;
    for (const TextBlock& block : pdf.textBlocks()) texts << block.text;
    return texts;
}

// Text a page draws without showing it (the hidden layer of a scanned page,
// a clip) is read but known as unseen; text shown and clipped is seen.
TEST(PdfText, BlocksKnowWhetherTheyShow) {
    // In PDF, render mode 0 fills the glyphs, 3 draws nothing, 7 only adds them to the clip, and 4
    // fills them and adds them to the clip.
    const struct {
        const char* renderMode;
        bool visible;
    } cases[] = {{"0", true}, {"3", false}, {"7", false}, {"4", true}};
    SimplePdfWriter writer;
    writer.addPage();
    double baseline = 50;
    for (const auto& c : cases) {
        // q and Q enclose each line, so that neither its render mode nor the clip set by modes 7
        // and 4 affects the lines after it.
        writer.addOperators(QByteArray("q ") + c.renderMode + " Tr");
        writer.addText(25, baseline += 10, QStringLiteral("Modus %1").arg(c.renderMode), 11);
        writer.addOperators("Q");
    }
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(writer.toBytes()));
    const QList<TextBlock> blocks = pdf.textBlocks();
    // Unseen text counts as a block too. The count is asserted first because the loop below
    // indexes the blocks by case.
    ASSERT_EQ(blocks.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(blocks[i].text, QStringLiteral("Modus %1").arg(cases[i].renderMode));
        EXPECT_EQ(blocks[i].visible, cases[i].visible) << "render mode " << cases[i].renderMode;
    }
}

TEST(PdfText, BlocksOfALetterHead) {
    // The list is also the expected block order: the date on the right comes after the name on its
    // baseline and before the street below.
    const QList<PlacedText> items = {
        {25, 47, "Velmora GmbH · Postfach 10 · 12345 Berlin", 7},
        {25, 55, "Erika Mustermann", 10},
        {150, 55, "Köln, 01.02.2024", 10},  // same baseline, far to the right: a block of its own
        {25, 60, "Heidestraße 17", 10},
        {25, 65, "51147 Köln", 10},
    };
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(pageWith(items)));
    const QList<TextBlock> blocks = pdf.textBlocks();
    ASSERT_EQ(blocks.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        const PlacedText& item = items[i];
        const TextBlock& block = blocks[i];
        EXPECT_EQ(block.text, item.text);
        EXPECT_NEAR(block.fontSize, item.fontSize, 0.01);
        // MuPDF boxes a character of the standard Helvetica from 1.075 em above
        // to 0.299 em below the baseline.
        const double left = item.x;
        const double right = item.x + PdfObject::textWidth(item.text, item.fontSize);
        const double top = item.baseline - 1.075 * item.fontSize * millimetresPerPoint;
        const double bottom = item.baseline + 0.299 * item.fontSize * millimetresPerPoint;
        // Corners run clockwise from the top left. For the name at baseline 55 in 10 pt, the top
        // is 55 - 3.79 = 51.21 mm and the bottom 55 + 1.05 = 56.05 mm.
        const QPointF expected[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_NEAR(block.corners[corner].x(), expected[corner].x(), 0.5) << item.text.toStdString() << corner;
            EXPECT_NEAR(block.corners[corner].y(), expected[corner].y(), 0.5) << item.text.toStdString() << corner;
        }
    }
}

// Two pieces of text on one baseline, the second starting a gap (in em) after the first.
TEST(PdfText, GapOnOneBaselineDecidesBetweenOneAndTwoBlocks) {
    // Neither piece contains a blank, so the one in "Heidestraße 17" has to be derived from the
    // gap. Up to 0.6 em the pieces are joined, from 1.0 em they are separate; the limit itself is
    // left open between the two.
    const struct {
        double gapInEm;
        QStringList blocks;
    } cases[] = {
        {0.3, {"Heidestraße 17"}},
        {0.6, {"Heidestraße 17"}},
        {1.0, {"Heidestraße", "17"}},
        {5.0, {"Heidestraße", "17"}},
    };
    for (const auto& c : cases) {
        const double gap = c.gapInEm * 10 * millimetresPerPoint;
        const double second = 25 + PdfObject::textWidth("Heidestraße", 10) + gap;
        EXPECT_EQ(blockTexts(pageWith({{25, 60, "Heidestraße", 10}, {second, 60, "17", 10}})), c.blocks) << c.gapInEm;
    }
}

TEST(PdfText, FontSizeChangeStartsABlock) {
    // The gap is 0.3 em of the larger font and 0.45 em of the smaller. Both lie below the 0.6 em
    // that still joins text of equal size, so only the change of size can separate the two.
    const double second = 25 + PdfObject::textWidth("Groß", 12) + 0.3 * 12 * millimetresPerPoint;
    EXPECT_EQ(blockTexts(pageWith({{25, 60, "Groß", 12}, {second, 60, "klein", 8}})), QStringList({"Groß", "klein"}));
}

// Text drawn wholly beside the page (a producer's hidden marks, a line run off
// the edge) is not page text; a line that only begins beside it keeps what lies
// on the page.
TEST(PdfText, TextBesideThePageIsLeftOut) {
    EXPECT_EQ(blockTexts(pageWith({{25, 60, "Auf der Seite", 10},
                                   {-80, 100, "#BRIEFENDE#", 10},
                                   {230, 100, "rechts daneben", 10},
                                   {25, 320, "darunter", 10}})),
              QStringList({"Auf der Seite"}));
    const QStringList cut = blockTexts(pageWith({{-10, 80, "abcdefghijklmnopqrstuvwxyz", 10}}));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(QStringLiteral("abcdefghijklmnopqrstuvwxyz").endsWith(cut[0])) << cut[0].toStdString();
    EXPECT_FALSE(cut[0].startsWith('a')) << cut[0].toStdString();
}

TEST(PdfText, PageWithoutTextHasNoBlocks) {
    SimplePdfWriter writer;
    writer.addPage();
    writer.addText(25, 60, "   ");
    EXPECT_EQ(blockTexts(writer.toBytes()), QStringList());
}

TEST(PdfText, TextWidthInHelveticaMetrics) {
    // "Hello" adds up to 2278 thousandths of an em, which at 10 pt is 22.78 pt or about 8.04 mm.
    // The sums contain no kerning, so textWidth() must not apply any to these texts.
    const struct {
        QString text;
        double fontSize;
        int thousandthsOfEm;  // sum of the Helvetica advance widths
    } cases[] = {
        {"Hello", 10, 722 + 556 + 222 + 222 + 556},
        {"ÄÖÜß", 12, 667 + 778 + 722 + 611},
        {"Straße 1", 9, 667 + 278 + 333 + 556 + 611 + 556 + 278 + 556},
        {"", 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PdfObject::textWidth(c.text, c.fontSize),
                    c.thousandthsOfEm / 1000.0 * c.fontSize * millimetresPerPoint, 1e-4)
            << c.text.toStdString();
}

}  // namespace
