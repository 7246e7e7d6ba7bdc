#include "client/recognition/AddressAreaPicture.h"

#include "client/pdf/PdfObject.h"

QImage RenderAddressArea(PdfObject& pdf, double dpi, int kind) {
    // Left, top, width, height in millimetres from the top-left corner.
    if (kind == addressAreaKind::window) pdf.setCropBox(20, 49, 85, 45);
    if (kind == addressAreaKind::windowWithSurroundings) pdf.setCropBox(3, 44, 106, 54);
    return pdf.renderPage(pdf.selectedPage(), dpi);
}
