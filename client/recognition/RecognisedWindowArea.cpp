#include "client/recognition/RecognisedWindowArea.h"

#include "client/ocr/TextRecognition.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/AddressLines.h"

#include <QPainter>

#include <algorithm>

namespace {

// Where the area test of the address lines can take a line (millimetres from
// the top-left corner of the page).
const QRectF windowArea(QPointF(addressWindow::left, addressWindow::top),
                        QPointF(addressWindow::firstLineRightLimit, addressWindow::bottom));
// What is read: the window area and a margin wide enough that a line cut by
// the picture's edge lies partly outside the window area and fails its test.
const QRectF readArea(7, 43, 108, 54);
constexpr int dpi = 300;
constexpr double mmPerInch = 25.4;
// Text smaller than this does not show on paper.
constexpr double smallestVisibleFontSize = 1;
// A line read with less confidence (its least certain word, 0 to 100) is not
// taken. Chosen with tools/bench/ocr (scans at 200 and 300 dpi with noise, a
// skew of up to 1° and JPEG compression): the one misread address line seen
// there ("00134 Roma" for "00184 Roma") came at 76, right lines at 86 and
// above but for about one in a hundred letters (76 to 85). At 80 no recipient
// of 200 was taken wrongly and 3 went to the error report; at 85 the
// letters refused would rise to about 3 in a hundred.
constexpr double leastConfidence = 80;
// Marks darker than this that no line read covers mean that something stands
// in the window area that could not be read; more than this many pixels of
// them (at 300 dpi about the ink of two small letters) make the page doubtful.
constexpr int darkGrey = 128;
constexpr int unreadDarkPixelsAllowed = 200;

QRectF boxOf(const TextBlock& block) {
    const auto [left, right] =
        std::minmax({block.corners[0].x(), block.corners[1].x(), block.corners[2].x(), block.corners[3].x()});
    const auto [top, bottom] =
        std::minmax({block.corners[0].y(), block.corners[1].y(), block.corners[2].y(), block.corners[3].y()});
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool inWindowArea(const TextBlock& block) { return boxOf(block).intersects(windowArea); }

bool visible(const TextBlock& block) { return block.visible && block.fontSize >= smallestVisibleFontSize; }

QPointF onPage(QPointF pixel) { return readArea.topLeft() + pixel * (mmPerInch / dpi); }

QPointF inPicture(QPointF onPage) { return (onPage - readArea.topLeft()) * (dpi / mmPerInch); }

// Whether the window area of the picture shows marks outside the lines read:
// an address too broken or faint to be read as a whole, which must not pass
// for an empty window (its page would join the letter before it).
bool showsUnreadMarks(QImage picture, const QList<RecognisedLine>& lines) {
    constexpr int padding = 3;  // pixels around a line's box: the blur of a scan
    QPainter painter(&picture);
    for (const RecognisedLine& line : lines)
        painter.fillRect(line.box.adjusted(-padding, -padding, padding, padding), Qt::white);
    painter.end();
    const QRect window =
        QRectF(inPicture(windowArea.topLeft()), inPicture(windowArea.bottomRight())).toRect() & picture.rect();
    int dark = 0;
    for (int y = window.top(); y <= window.bottom(); ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = window.left(); x <= window.right(); ++x) dark += row[x] < darkGrey;
    }
    return dark > unreadDarkPixelsAllowed;
}

// A line read as a text block at its place on the page. Its font size is the
// one at which the line, measured in the text reader's metrics, is as wide as
// it was read, so that the area test's width measurement sees its true extent.
TextBlock blockOf(const RecognisedLine& line) {
    TextBlock block;
    block.text = line.text;
    block.corners[0] = onPage(line.box.topLeft());
    block.corners[1] = onPage(line.box.topRight());
    block.corners[2] = onPage(line.box.bottomRight());
    block.corners[3] = onPage(line.box.bottomLeft());
    const double widthAtOnePoint = PdfObject::textWidth(line.text, 1);
    if (widthAtOnePoint > 0) block.fontSize = (block.corners[1].x() - block.corners[0].x()) / widthAtOnePoint;
    return block;
}

}  // namespace

bool NeedsTextRecognition(const QList<TextBlock>& blocks, const QList<QRectF>& imageBoxes) {
    const bool pictureInWindow =
        std::any_of(imageBoxes.begin(), imageBoxes.end(), [](const QRectF& box) { return box.intersects(windowArea); });
    return pictureInWindow && std::none_of(blocks.begin(), blocks.end(), [](const TextBlock& block) {
               return visible(block) && inWindowArea(block);
           });
}

PageLines ReadRecognisedWindowArea(PdfObject& pdf, int page, QList<TextBlock> blocks) {
    blocks.removeIf(inWindowArea);  // text nobody sees
    const QImage picture = pdf.renderAreaGrey(page, readArea, dpi);
    const std::optional<QList<RecognisedLine>> read = RecogniseLines(picture, dpi);
    QList<TextBlock> certain = blocks;
    QList<TextBlock> all = std::move(blocks);
    for (const RecognisedLine& line : read.value_or(QList<RecognisedLine>())) {
        const TextBlock block = blockOf(line);
        if (line.confidence >= leastConfidence) certain << block;
        all << block;
    }
    // The unsure lines matter only where they would change the address.
    PageLines lines = ReadAddressLines(std::move(all), &PdfObject::textWidth);
    const PageLines certainLines = ReadAddressLines(std::move(certain), &PdfObject::textWidth);
    lines.recognised = true;
    lines.doubtful = !read || certainLines.addressLines != lines.addressLines || showsUnreadMarks(picture, *read);
    return lines;
}
