#include "client/pdf/TextBlockReader.h"

#include "client/pdf/InvisibleTextMarker.h"
#include "client/pdf/PageGeometry.h"

#include <QChar>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float columnGapInEm = 0.75f;  // three spaces of about a quarter em

using Characters = std::vector<const fz_stext_char*>;

QPointF millimetres(fz_point point) { return {point.x / pointsPerMm, point.y / pointsPerMm}; }

bool sameSize(float a, float b) { return std::fabs(a - b) <= 0.001f * std::fmax(a, b); }

bool isBlank(const fz_stext_char* c) { return QChar::isSpace(char32_t(c->c)); }

// Distance along the line from the end of one character to the start of the next.
float gapBetween(const fz_stext_char* previous, const fz_stext_char* next, fz_point direction) {
    return (next->quad.ll.x - previous->quad.lr.x) * direction.x +
           (next->quad.ll.y - previous->quad.lr.y) * direction.y;
}

// A blank between two characters is no word break when the pen hardly moves on
// past it: the next character starts less than a tenth of an em after the end
// of the previous one (the smallest word space poppler's text reading counts
// too). Justifying producers (groff) draw such blanks inside words and pull
// them back ("(Fr a)" for "Frau", "(Ahor nw)" with almost all of the blank
// taken back).
bool isPulledBackBlank(const fz_stext_char* previous, const fz_stext_char* blank, const fz_stext_char* next,
                       fz_point direction) {
    constexpr float toleranceInEm = 0.1f;
    return isBlank(blank) && !isBlank(previous) && !isBlank(next) &&
           gapBetween(previous, next, direction) < toleranceInEm * std::fmax(previous->size, next->size);
}

// Adds the characters [begin, end) as a block, without surrounding white space.
void addBlock(QList<TextBlock>& blocks, const Characters& line, size_t begin, size_t end) {
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    if (begin == end) return;
    const fz_stext_char* first = line[begin];
    const fz_stext_char* last = line[end - 1];
    std::u32string text;
    for (size_t i = begin; i < end; ++i) text += char32_t(line[i]->c);
    TextBlock block;
    block.text = QString::fromStdU32String(text);
    block.fontSize = first->size;
    block.visible = false;
    for (size_t i = begin; i < end; ++i) block.visible |= line[i]->color != invisibleTextColour;
    block.corners[0] = millimetres(first->quad.ul);
    block.corners[1] = millimetres(last->quad.ur);
    block.corners[2] = millimetres(last->quad.lr);
    block.corners[3] = millimetres(first->quad.ll);
    blocks.append(block);
}

// A character drawn wholly beside the page is not part of its text.
bool isOnPage(const fz_stext_char* c, const fz_rect& page) {
    const fz_rect box = fz_rect_from_quad(c->quad);
    return box.x1 >= page.x0 && box.x0 <= page.x1 && box.y1 >= page.y0 && box.y0 <= page.y1;
}

}  // namespace

QList<TextBlock> readTextBlocks(const fz_stext_page* page) {
    QList<TextBlock> blocks;
    Characters line;
    for (const fz_stext_block* block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
        for (const fz_stext_line* textLine = block->u.t.first_line; textLine; textLine = textLine->next) {
            line.clear();
            for (const fz_stext_char* c = textLine->first_char; c; c = c->next) {
                if (!isOnPage(c, page->mediabox)) continue;
                if (c->next && !line.empty() && isPulledBackBlank(line.back(), c, c->next, textLine->dir)) continue;
                line.push_back(c);
            }
            size_t begin = 0;
            for (size_t i = 1; i < line.size(); ++i) {
                const fz_stext_char* previous = line[i - 1];
                const fz_stext_char* next = line[i];
                if (!sameSize(previous->size, next->size) ||
                    gapBetween(previous, next, textLine->dir) > columnGapInEm * std::fmax(previous->size, next->size)) {
                    addBlock(blocks, line, begin, i);
                    begin = i;
                }
            }
            addBlock(blocks, line, begin, line.size());
        }
    }
    return blocks;
}
