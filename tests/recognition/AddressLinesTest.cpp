/*
 * Checks how the text blocks of a page are turned into two lists: the lines in the address window
 * and all text lines in reading order. Blocks are built by hand in millimetres and passed to
 * ReadAddressLines with a made-up width function, so no fonts or PDF files are needed. Corner
 * positions and the measured width decide together whether a block belongs to the address, and its
 * place among the other address lines matters too.
 */
#include "client/recognition/AddressLines.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// 1 mm per character at 10 pt, so that widths in the cases can be read off.
double characterWidth(const QString& text, double fontSize) { return text.size() * fontSize / 10; }

// An upright block; its box may differ from the measured text width, as in real pages.
TextBlock box(const QString& text, double left, double top, double right, double bottom, double fontSize = 10) {
    // Corners run clockwise from the top left, with y growing downwards: index 0 is top left and
    // index 3 bottom left, which the slanted boxes below rely on.
    return {text, fontSize, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
}

// An upright 4 mm high block whose box is as wide as its text.
TextBlock line(const QString& text, double left, double top, double fontSize = 10) {
    // "Firma" at 25, 50 is five characters at 10 pt, so 5 mm wide: its box reaches from 25 to 30
    // and from 50 to 54.
    return box(text, left, top, left + characterWidth(text, fontSize), top + 4, fontSize);
}

QString chars(int count) { return QString(count, u'x'); }

PageLines read(const QList<TextBlock>& blocks) { return ReadAddressLines(blocks, characterWidth); }

// The blocks come in mixed order and have to be sorted. Blank blocks, also those of a no-break
// space, and the lone bullet drop out of both lists, and the no-break space inside the name
// becomes a plain blank. The sender line starts at 45, above the window, so it is page text only.
TEST(AddressLinesTest, LetterPage) {
    const PageLines lines = read({
        line("Mit freundlichen Grüßen", 25, 140),
        line("12345 Musterstadt", 25, 62),
        line(QString::fromUtf8("·"), 22, 52),  // a bullet inside the window
        line("Sehr geehrter Herr Muster,", 25, 100),
        line("Musterweg 7", 25, 57),
        line("Max\u00A0Muster", 25, 52),
        line("   ", 25, 54),
        line("\u00A0", 25, 55),
        line("Absender GmbH · Hauptstraße 1 · 10115 Berlin", 25, 45, 6),
        line("Betreff", 25, 95),
    });
    EXPECT_EQ(lines.addressLines, (QStringList{"Max Muster", "Musterweg 7", "12345 Musterstadt"}));
    EXPECT_EQ(lines.pageTextLines,
              (QStringList{"Absender GmbH · Hauptstraße 1 · 10115 Berlin", "Max Muster", "Musterweg 7",
                           "12345 Musterstadt", "Betreff", "Sehr geehrter Herr Muster,", "Mit freundlichen Grüßen"}));
}

TEST(AddressLinesTest, ReadingOrderFollowsTheTopEdge) {
    const PageLines lines = read({
        line("  Frau ", 25, 58), line(" Erika Muster", 40, 58),          // same height: keeps the drawing order
        box("Weg 1", 25, 56, 40, 57), box("Firma", 25, 50, 60, 60, 20),  // tall: its top comes first, its bottom last
    });
    // Tops are 50, 56, 58 and 58. Sorting by the bottom edge would put "Weg 1" (57) before "Firma"
    // (60). The blanks around "Frau" and "Erika Muster" are trimmed.
    EXPECT_EQ(lines.addressLines, (QStringList{"Firma", "Weg 1", "Frau", "Erika Muster"}));
}

// A list without any match holds one empty string instead of being empty, each list on its own:
// the second page has page text but no address.
TEST(AddressLinesTest, EachListHoldsAtLeastOneLine) {
    PageLines empty = read({});
    EXPECT_EQ(empty.addressLines, QStringList{QString()});
    EXPECT_EQ(empty.pageTextLines, QStringList{QString()});

    PageLines bodyOnly = read({line("Rechnung", 25, 120)});
    EXPECT_EQ(bodyOnly.addressLines, QStringList{QString()});
    EXPECT_EQ(bodyOnly.pageTextLines, QStringList{"Rechnung"});
}

struct AreaCase {
    const char* name;
    TextBlock block;
    // Puts another address line above the block, which makes the block a later line with the
    // narrower limit.
    bool followsAddressLine;  // right limit 93 instead of 102
    bool isAddressLine;
};

// The borders themselves lie outside: the right edge has to be beyond 19, both left corners beyond
// 12, the top below 48 and the bottom above 92.
TEST(AddressLinesTest, AreaBorders) {
    // Slanted boxes, with one left corner on the border of 12 mm.
    TextBlock topLeftAt12 = box(chars(5), 20, 60, 30, 64);
    topLeftAt12.corners[0].setX(12);
    TextBlock bottomLeftAt12 = box(chars(5), 20, 60, 30, 64);
    bottomLeftAt12.corners[3].setX(12);
    // The right end is the left edge plus the measured width: 71 characters from 30.5 end at 101.5
    // and count, 72 from 30 end exactly at 102 and do not. At 20 pt, 36 characters are also 72 mm
    // wide. A line past the limit still counts if it starts left of 56, as 50 characters from 55.9
    // do, ending at 105.9. Only the 970 characters ending at 1000 are too long even for that.
    const AreaCase cases[] = {
        {"inside", line(chars(40), 25, 60), false, true},
        {"box right edge at 19", box(chars(5), 13, 60, 19, 64), false, false},
        {"box right edge just right of 19", box(chars(5), 13, 60, 19.01, 64), false, true},
        {"top-left corner at 12", topLeftAt12, false, false},
        {"bottom-left corner at 12", bottomLeftAt12, false, false},
        {"left corners just right of 12", box(chars(5), 12.01, 60, 30, 64), false, true},
        {"top at 48", box(chars(5), 25, 48, 30, 52), false, false},
        {"top just below 48", box(chars(5), 25, 48.01, 30, 52), false, true},
        {"bottom at 92", box(chars(5), 25, 88, 30, 92), false, false},
        {"bottom just above 92", box(chars(5), 25, 88, 30, 91.99), false, true},
        {"first line ending before 102", line(chars(71), 30.5, 60), false, true},
        {"first line ending at 102", line(chars(72), 30, 60), false, false},
        {"width at the block's font size", line(chars(36), 30, 60, 20), false, false},
        {"leading blanks count for the width", line("  " + chars(70), 30, 60), false, false},
        {"trailing blanks do not count", line(chars(70) + "   ", 30, 60), false, true},
        {"first line beyond 102 starting left of 56", line(chars(50), 55.9, 60), false, true},
        {"first line beyond 102 starting at 56", line(chars(50), 56, 60), false, false},
        {"later line ending before 93", line(chars(62), 30.5, 60), true, true},
        {"later line ending at 93", line(chars(63), 30, 60), true, false},
        {"later line beyond 93 starting at 60", line(chars(40), 60, 60), true, false},
        {"later line beyond 93 starting left of 56", line(chars(70), 30, 60), true, true},
        {"beyond the sanity bound", line(chars(970), 30, 60), false, false},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TextBlock> blocks{c.block};
        // Its top of 50 lies above the block's 60, so it is read first.
        if (c.followsAddressLine) blocks.prepend(line("Firma", 25, 50));
        const PageLines lines = read(blocks);
        EXPECT_EQ(lines.addressLines.contains(c.block.text.trimmed()), c.isAddressLine);
        // The area limits only the address; the block is page text in every case.
        EXPECT_TRUE(lines.pageTextLines.contains(c.block.text.trimmed()));
    }
}

// The blocks of a case are listed from top to bottom, and the expected lines keep that order.
struct OverlongCase {
    const char* name;
    QList<TextBlock> blocks;
    QStringList addressLines;
};

// A line past its limit that starts left of 56 is accepted at first, but stays only if no further
// address line follows it.
TEST(AddressLinesTest, OverlongLinesAreRemovedUnlessTheyCloseTheAddress) {
    // Every text here is 70 mm wide: from 20 mm it ends at 90 mm, inside every
    // right limit; from 30 mm it ends at 100 mm, inside the first line's limit
    // (102) only; from 33 mm it ends beyond both.
    const auto seventyMillimetres = [](const QString&, double) { return 70.0; };
    const auto narrow = [](const char* text, double top) { return box(text, 20, top, 90, top + 4); };
    const auto wide = [](const char* text, double top) { return box(text, 30, top, 100, top + 4); };
    // After a first line the limit is 93, so a wide "B" ending at 100 goes as soon as "C" follows,
    // while a wide "C" or "D" at the end stays. A wide "A" on top is within 102 and stays; the one
    // ending at 103 is removed because "B" follows.
    const OverlongCase cases[] = {
        {"wide first line", {wide("A", 50), narrow("B", 55)}, {"A", "B"}},
        {"wide second line", {wide("A", 50), wide("B", 55), narrow("C", 60)}, {"A", "C"}},
        {"wide last line", {wide("A", 50), narrow("B", 55), wide("C", 60)}, {"A", "B", "C"}},
        {"two wide lines in the middle", {narrow("A", 50), wide("B", 55), wide("C", 60), narrow("D", 65)}, {"A", "D"}},
        {"two wide lines, the last closing",
         {narrow("A", 50), wide("B", 55), narrow("C", 60), wide("D", 65)},
         {"A", "C", "D"}},
        {"first line beyond 102", {box("A", 33, 50, 103, 54), narrow("B", 55)}, {"B"}},
    };
    for (const OverlongCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the function directly instead of through read(), because the width here is fixed
        // at 70 mm and not counted from the one-letter texts.
        EXPECT_EQ(ReadAddressLines(c.blocks, seventyMillimetres).addressLines, c.addressLines);
    }
}

}  // namespace
