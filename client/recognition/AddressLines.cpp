#include "client/recognition/AddressLines.h"

#include <algorithm>
#include <utility>

namespace {

constexpr QChar noBreakSpace(0x00A0);
constexpr QChar middleDot(0x00B7);  // a bullet some programs draw as a block of its own

constexpr double minimumRightEdge = 19;
// The first address line may run wider than the following ones.
constexpr double followingLineRightLimit = 93;
// A line ending beyond the right limit still counts when it starts this far left.
constexpr double overlongLineStartLimit = 56;
constexpr double sanityBound = 999;

bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString trimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

double x(const TextBlock& block, int corner) { return block.corners[corner].x(); }

bool inAddressArea(const TextBlock& block, double width, double rightLimit) {
    const double x1 = x(block, 0), x2 = x(block, 1), x3 = x(block, 2), x4 = x(block, 3);
    const double end = x1 + width;
    const bool allCornersBetweenTopAndBottom = std::all_of(
        std::begin(block.corners), std::end(block.corners),
        [](const QPointF& corner) { return addressWindow::top < corner.y() && corner.y() < addressWindow::bottom; });
    return x2 > minimumRightEdge && (end < rightLimit || (end > rightLimit && x1 < overlongLineStartLimit)) &&
           allCornersBetweenTopAndBottom && addressWindow::left < x1 && x1 < rightLimit && addressWindow::left < x4 &&
           x4 < rightLimit && x2 > addressWindow::left && x3 > addressWindow::left && x1 + width < sanityBound &&
           x4 + width < sanityBound;
}

bool reachesRightLimit(const TextBlock& block, double width, double rightLimit) {
    return x(block, 0) + width >= rightLimit || x(block, 3) + width >= rightLimit;
}

// Lines running into the right margin are mostly letter text reaching into the
// window; only when such a line closes the address is it kept (the last one).
void removeOverlongLines(QStringList& addressLines, QList<qsizetype> overlong) {
    if (overlong.isEmpty()) return;
    if (overlong.last() == addressLines.size() - 1) overlong.removeLast();
    for (auto position = overlong.crbegin(); position != overlong.crend(); ++position) addressLines.removeAt(*position);
}

}  // namespace

PageLines ReadAddressLines(QList<TextBlock> blocks, TextWidthFunction textWidth) {
    for (TextBlock& block : blocks) block.text.replace(noBreakSpace, u' ');
    blocks.removeIf([](const TextBlock& block) { return isBlank(block.text); });
    // Stable, so blocks on the same height keep the order the page draws them in.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const TextBlock& a, const TextBlock& b) { return a.corners[0].y() < b.corners[0].y(); });

    PageLines lines;
    QList<qsizetype> overlong;
    for (const TextBlock& block : std::as_const(blocks)) {
        const QString text = block.text.trimmed();  // never empty: blank blocks are gone
        if (text == middleDot) continue;
        lines.pageTextLines << text;

        const double width = textWidth(trimmedRight(block.text), block.fontSize);
        const double rightLimit =
            lines.addressLines.isEmpty() ? addressWindow::firstLineRightLimit : followingLineRightLimit;
        if (!inAddressArea(block, width, rightLimit)) continue;
        if (reachesRightLimit(block, width, rightLimit)) overlong << lines.addressLines.size();
        lines.addressLines << text;
    }
    removeOverlongLines(lines.addressLines, std::move(overlong));

    if (lines.addressLines.isEmpty()) lines.addressLines << QString();
    if (lines.pageTextLines.isEmpty()) lines.pageTextLines << QString();
    return lines;
}
