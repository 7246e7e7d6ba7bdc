#pragma once

#include <QImage>

class PdfObject;

// Which part of the page the picture of the address area shows.
namespace addressAreaKind {
constexpr int window = 0;  // the envelope window
constexpr int windowWithSurroundings = 1;
// Any other kind shows the page as its crop box stands.
}  // namespace addressAreaKind

// A picture of the PDF object's selected page at `dpi`. Kinds 0 and 1 set the
// page's crop box to their part of the page first; the crop box stays set.
QImage RenderAddressArea(PdfObject& pdf, double dpi, int kind);
