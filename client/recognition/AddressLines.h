#pragma once

#include "client/pdf/PdfObject.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lines read from one page: the address lines (the blocks an envelope
// window shows, top to bottom) and the page text lines (every visible block,
// top to bottom). Each list holds at least one line, an empty one when nothing
// qualified.
struct PageLines {
    QStringList addressLines;
    QStringList pageTextLines;
    // The window area shows its text as a picture only and was read by text recognition.
    bool recognised = false;
    // Text recognition was unsure of a line that would be an address line, or
    // could not run: the address must not be taken, whatever it reads.
    bool doubtful = false;
};

// The envelope window an address is read in, in millimetres from the
// top-left corner of the page: lines lie between its top and bottom, start
// right of its left edge and end left of the right limit of the first line.
namespace addressWindow {
inline constexpr double top = 48;
inline constexpr double bottom = 92;
inline constexpr double left = 12;
inline constexpr double firstLineRightLimit = 102;
}  // namespace addressWindow

// Width in millimetres of a text at a font size, in the metrics the page's
// block positions are measured with.
using TextWidthFunction = double (*)(const QString& text, double fontSize);

// Picks the address lines and the page text lines from the text blocks of an
// upright A4 page (positions in millimetres from the top-left corner). Takes the
// blocks by value: they are cleaned and sorted in place.
PageLines ReadAddressLines(QList<TextBlock> blocks, TextWidthFunction textWidth);
