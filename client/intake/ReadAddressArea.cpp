/*
 * Selects the page, then turns its text blocks into address lines.
 */
#include "client/intake/ReadAddressArea.h"

#include "client/composition/PdfObject.h"

PageLines ReadAddressArea(PdfObject& pdf, int page) {
    pdf.selectPage(page);
    return ReadAddressLines(pdf.textBlocks(), &PdfObject::textWidth);
}
