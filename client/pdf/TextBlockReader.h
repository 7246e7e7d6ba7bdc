#pragma once

#include "client/pdf/MuPdf.h"
#include "client/pdf/PdfObject.h"

#include <QList>

// Cuts structured text (positions in points, y downwards from the page's
// top-left corner) into text blocks in millimetres. Each text line becomes one
// block, cut again where the font size changes and where the gap between two
// characters is wider than three spaces (0.75 × font size), so that a column set
// apart on the same baseline, such as a right-aligned date beside an address
// line, becomes a block of its own. Blocks are trimmed of white space on both
// sides; blocks of white space only are left out, and so are characters
// drawn wholly beside the page's media box.
QList<TextBlock> readTextBlocks(const fz_stext_page* page);
