/*
 * Writes a two-page letter PDF in memory and checks which lines are read as the address, which
 * region they lead to and how large the rendered parts of the page are. ReadAddressArea is given
 * the page number, while RenderAddressArea works on the page chosen before with selectPage.
 */
#include "client/pdf/PdfObject.h"
#include "client/recognition/AddressAreaPicture.h"
#include "client/recognition/ReadAddressArea.h"
#include "client/recognition/RegionDetection.h"

#include "QtPrinters.h"
#include "support/SimplePdfWriter.h"

#include <gtest/gtest.h>

namespace {

const AddressPattern defaultPattern(R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)");

// Page 1 goes abroad, page 2 stays inland; both carry letter text around the window.
QByteArray twoLetterPages() {
    // On page 1 only the five lines at x 25 and y 55 to 75 are expected as the address. The sender
    // line at y 45, the date at x 150 and the text from y 100 on may appear in the page text only.
    SimplePdfWriter pdf;
    pdf.addPage();
    pdf.addText(25, 45, "Absender GmbH · Hauptstraße 1 · 10115 Berlin", 6);
    pdf.addText(150, 52, "Berlin, 3. Mai 2024");
    pdf.addText(25, 55, "Frau");
    pdf.addText(25, 60, "Erika Mustermann");
    pdf.addText(25, 65, "Rue de Rivoli 1");
    pdf.addText(25, 70, "75001 Paris");
    pdf.addText(25, 75, "FRANKREICH");
    pdf.addText(25, 100, "Sehr geehrte Frau Mustermann,");
    pdf.addText(25, 110, "vielen Dank für Ihren Auftrag.");
    pdf.addPage();
    pdf.addText(25, 55, "Max Muster");
    pdf.addText(25, 60, "Musterweg 7");
    pdf.addText(25, 65, "12345 Musterstadt");
    pdf.addText(25, 100, "Rechnung");
    return pdf.toBytes();
}

// Needs at least one line, because last() must not be called on an empty list. Page 1 passes
// FRANKREICH and 75001 Paris, page 2 passes 12345 Musterstadt and Musterweg 7. A single line goes
// with an empty second-to-last line.
int regionOf(const QStringList& addressLines) {
    const qsizetype n = addressLines.size();
    return DetectRegion({"Frankreich"}, addressLines.last(), n > 1 ? addressLines[n - 2] : QString(), defaultPattern);
}

TEST(ReadAddressAreaTest, LetterPagesGiveTheirAddressAndRegion) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(twoLetterPages()));

    const PageLines abroad = ReadAddressArea(pdf, 1);
    EXPECT_EQ(abroad.addressLines,
              (QStringList{"Frau", "Erika Mustermann", "Rue de Rivoli 1", "75001 Paris", "FRANKREICH"}));
    // The page text keeps the address lines too, so all nine lines of page 1 are expected, from
    // top to bottom.
    EXPECT_EQ(abroad.pageTextLines,
              (QStringList{"Absender GmbH · Hauptstraße 1 · 10115 Berlin", "Berlin, 3. Mai 2024", "Frau",
                           "Erika Mustermann", "Rue de Rivoli 1", "75001 Paris", "FRANKREICH",
                           "Sehr geehrte Frau Mustermann,", "vielen Dank für Ihren Auftrag."}));
    EXPECT_EQ(regionOf(abroad.addressLines), region::abroad);

    const PageLines inland = ReadAddressArea(pdf, 2);
    EXPECT_EQ(inland.addressLines, (QStringList{"Max Muster", "Musterweg 7", "12345 Musterstadt"}));
    EXPECT_EQ(regionOf(inland.addressLines), region::inland);
}

TEST(ReadAddressAreaTest, PictureShowsTheChosenPartAndKeepsTheCropBox) {
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(twoLetterPages()));
    pdf.selectPage(1);
    // 96 dpi: 1 mm is 96 / 25.4 pixels.
    const auto pixels = [](double millimetres) { return millimetres * 96 / 25.4; };

    // With -1 the full A4 page is drawn: 210 mm are about 793.7 pixels, and the tolerance of 1
    // allows for rounding to whole pixels.
    const QImage whole = RenderAddressArea(pdf, 96, -1);
    EXPECT_NEAR(whole.width(), pixels(210), 1);
    EXPECT_NEAR(whole.height(), pixels(297), 1);

    const QImage surroundings = RenderAddressArea(pdf, 96, addressAreaKind::windowWithSurroundings);
    EXPECT_NEAR(surroundings.width(), pixels(106), 1);
    EXPECT_NEAR(surroundings.height(), pixels(54), 1);

    const QImage window = RenderAddressArea(pdf, 96, addressAreaKind::window);
    EXPECT_NEAR(window.width(), pixels(85), 1);
    EXPECT_NEAR(window.height(), pixels(45), 1);

    // Drawn after three other parts of the same page: were a crop box left behind by one of them,
    // this picture could come out in another size.
    const QImage afterwards = RenderAddressArea(pdf, 96, 2);
    EXPECT_EQ(afterwards.size(), window.size());
}

}  // namespace
