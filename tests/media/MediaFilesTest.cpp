// The media files in the program folder: one A4 page per overlay that leaves
// the letter visible outside its own mark, DataMatrix codes that a reader
// decodes, and envelope pictures whose window lies where the envelope view
// puts the letter's address area.
#include "client/pdf/PdfObject.h"

#include "QtPrinters.h"
#include "support/SimplePdfWriter.h"

#include <QFileInfo>
#include <QImage>

#include <dmtx.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

QString mediaFile(const QString& name) { return QStringLiteral(VELMORA_PROGRAM_DIR "/media/") + name; }

QRect pixels(const QRectF& millimetres, double dpi) {
    const double scale = dpi / 25.4;
    return QRectF(millimetres.topLeft() * scale, millimetres.size() * scale).toAlignedRect();
}

// Where each overlay may draw, in millimetres; everywhere else the letter must show through.
const struct {
    const char* name;
    QRectF markArea;
} overlays[] = {
    {"dm_dl.pdf", {0, 0, 20, 297}},  // left margin
    {"dm_c4.pdf", {0, 0, 20, 297}},
    {"r1.pdf", {19.5, 48.5, 77, 14}},  // top of the address area
    {"r2.pdf", {19.5, 48.5, 77, 14}},
    {"letter_standard.pdf", {19.5, 45, 86, 49.5}},  // address area with its caption above
    {"letter_standard_r1.pdf", {19.5, 45, 86, 49.5}},
    {"letter_standard_r2.pdf", {19.5, 45, 86, 49.5}},
    {"paymentform_de.pdf", {0, 197.5, 210, 99.5}},  // bottom third
    {"paymentform_sepa.pdf", {0, 197.5, 210, 99.5}},
};

// Envelope pictures: the envelope's height (the width stands for 229 mm) and
// its window, the letter's address area (20/49, 85 × 45 mm) as it lies when the
// letter's window surroundings (3/44) stand at 4.85/57.5 mm (C4) or 5.9/49.7 mm (DL).
const struct {
    const char* name;
    double height;
    QRectF window;
} envelopes[] = {
    {"c4int.png", 324, {21.85, 62.5, 85, 45}},
    {"c4de.png", 324, {21.85, 62.5, 85, 45}},
    {"dinint.png", 110, {22.9, 54.7, 85, 45}},
    {"dinde.png", 110, {22.9, 54.7, 85, 45}},
    // The same at twice the pixels, for screens at twice the scale.
    {"c4int@2x.png", 324, {21.85, 62.5, 85, 45}},
    {"c4de@2x.png", 324, {21.85, 62.5, 85, 45}},
    {"dinint@2x.png", 110, {22.9, 54.7, 85, 45}},
    {"dinde@2x.png", 110, {22.9, 54.7, 85, 45}},
};

// A letter page painted all over in green: what an overlay leaves transparent stays green.
const QColor letterGreen(51, 153, 77);
QByteArray greenLetter() {
    SimplePdfWriter pdf;
    pdf.addPage();
    pdf.addOperators("0.2 0.6 0.3 rg -10 -10 620 870 re f");
    return pdf.toBytes();
}

bool isLetterGreen(QRgb pixel) {
    return std::abs(qRed(pixel) - letterGreen.red()) <= 3 && std::abs(qGreen(pixel) - letterGreen.green()) <= 3 &&
           std::abs(qBlue(pixel) - letterGreen.blue()) <= 3;
}

// The green letter page with the overlay drawn over its full page the way the
// preview puts media on a letter: merged in, captured, drawn.
QImage overlaidLetter(const QString& overlay, double dpi) {
    PdfObject pdf;
    if (!pdf.loadFromMemory(greenLetter())) return {};
    const int letter = pdf.selectedDocument();
    if (!pdf.loadFromFile(mediaFile(overlay))) return {};
    const int media = pdf.selectedDocument();
    pdf.selectDocument(letter);
    if (!pdf.mergeDocument(media)) return {};
    const int capture = pdf.capturePage(2);
    pdf.selectPage(1);
    if (!pdf.drawCapturedPage(capture, 0, 0, 210, 297)) return {};
    return pdf.renderPage(1, dpi);
}

// The text of the first DataMatrix symbol libdmtx finds in the picture; empty when none.
QString decodeDataMatrix(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> bytes(size_t(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(bytes.data() + size_t(y) * grey.width(), grey.constScanLine(y), grey.width());
    DmtxImage* image = dmtxImageCreate(bytes.data(), grey.width(), grey.height(), DmtxPack8bppK);
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 20000);
    QString text;
    if (DmtxRegion* region = dmtxRegionFindNext(decode, &timeout)) {
        if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined)) {
            text = QString::fromLatin1(reinterpret_cast<const char*>(message->output), message->outputIdx);
            dmtxMessageDestroy(&message);
        }
        dmtxRegionDestroy(&region);
    }
    dmtxDecodeDestroy(&decode);
    dmtxImageDestroy(&image);
    return text;
}

TEST(MediaFiles, EveryFileIsInTheProgramFolder) {
    for (const auto& overlay : overlays) EXPECT_TRUE(QFileInfo(mediaFile(overlay.name)).isFile()) << overlay.name;
    for (const auto& envelope : envelopes) EXPECT_TRUE(QFileInfo(mediaFile(envelope.name)).isFile()) << envelope.name;
}

TEST(MediaFiles, EachOverlayIsOneA4Page) {
    for (const auto& overlay : overlays) {
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromFile(mediaFile(overlay.name))) << overlay.name;
        EXPECT_EQ(pdf.pageCount(), 1) << overlay.name;
        pdf.selectPage(1);
        EXPECT_NEAR(pdf.pageWidth(), 210, 0.2) << overlay.name;
        EXPECT_NEAR(pdf.pageHeight(), 297, 0.2) << overlay.name;
    }
}

TEST(MediaFiles, OverlaysLeaveTheLetterVisibleOutsideTheirMark) {
    constexpr double dpi = 50.8;  // 2 pixels per millimetre
    for (const auto& overlay : overlays) {
        const QImage page = overlaidLetter(overlay.name, dpi);
        ASSERT_FALSE(page.isNull()) << overlay.name;
        const QRect mark = pixels(overlay.markArea, dpi);
        int covered = 0;
        int drawn = 0;
        QPoint firstCovered;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (isLetterGreen(page.pixel(x, y))) continue;
                if (mark.contains(x, y)) {
                    ++drawn;
                } else if (covered++ == 0) {
                    firstCovered = QPoint(x, y);
                }
            }
        EXPECT_EQ(covered, 0) << overlay.name << " covers the letter, first at " << firstCovered.x() * 25.4 / dpi
                              << " / " << firstCovered.y() * 25.4 / dpi << " mm";
        EXPECT_GT(drawn, 20) << overlay.name << " draws nothing";
    }
}

TEST(MediaFiles, CodesAreDataMatrixSymbolsThatDecode) {
    const struct {
        const char* name;
        QRectF area;
        const char* text;
    } codes[] = {
        {"dm_dl.pdf", {0, 0, 20, 297}, "VELMORA-DL-0000000000"},
        {"dm_c4.pdf", {0, 0, 20, 297}, "VELMORA-C4-0000000000"},
        {"r1.pdf", {19.5, 48.5, 77, 14}, "RE000000000DE"},
        {"r2.pdf", {19.5, 48.5, 77, 14}, "RR000000000DE"},
        {"letter_standard_r2.pdf", {19.5, 48.5, 77, 14}, "RR000000000DE"},
    };
    constexpr double dpi = 300;
    for (const auto& code : codes) {
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromFile(mediaFile(code.name))) << code.name;
        const QImage page = pdf.renderPage(1, dpi);
        ASSERT_FALSE(page.isNull()) << code.name;
        EXPECT_EQ(decodeDataMatrix(page.copy(pixels(code.area, dpi))), QString(code.text)) << code.name;
    }
}

TEST(MediaFiles, EnvelopePicturesHaveTheirWindowWhereTheAddressAreaLies) {
    for (const auto& envelope : envelopes) {
        const QImage picture(mediaFile(envelope.name));
        ASSERT_FALSE(picture.isNull()) << envelope.name;
        EXPECT_NEAR(picture.height(), picture.width() * envelope.height / 229, 1) << envelope.name;
        const double scale = picture.width() / 229.0;
        const auto at = [&](const QRectF& millimetres) {
            return QRectF(millimetres.topLeft() * scale, millimetres.size() * scale).toAlignedRect();
        };
        // Transparent inside the window (its rounded corners left aside), opaque
        // paper in a ring from 1.5 to 3 mm around it.
        const QRect inside = at(envelope.window.adjusted(1.5, 1.5, -1.5, -1.5));
        const QRect ringInner = at(envelope.window.adjusted(-1.5, -1.5, 1.5, 1.5));
        const QRect ringOuter = at(envelope.window.adjusted(-3, -3, 3, 3));
        int opaqueInside = 0;
        int clearAround = 0;
        for (int y = ringOuter.top(); y <= ringOuter.bottom(); ++y)
            for (int x = ringOuter.left(); x <= ringOuter.right(); ++x) {
                const int alpha = qAlpha(picture.pixel(x, y));
                if (inside.contains(x, y) && alpha != 0) ++opaqueInside;
                if (!ringInner.contains(x, y) && alpha != 255) ++clearAround;
            }
        EXPECT_EQ(opaqueInside, 0) << envelope.name;
        EXPECT_EQ(clearAround, 0) << envelope.name;
    }
}

TEST(MediaFiles, InlandAndAbroadEnvelopesLookDifferent) {
    for (const auto& [inland, abroad] : {std::pair{"c4de.png", "c4int.png"}, std::pair{"dinde.png", "dinint.png"}})
        EXPECT_NE(QImage(mediaFile(inland)), QImage(mediaFile(abroad))) << inland;
}

}  // namespace
