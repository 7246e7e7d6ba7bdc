#include "client/recognition/ReadAddressArea.h"

#include "client/pdf/PdfObject.h"

PageLines ReadAddressArea(PdfObject& pdf, int page) {
    pdf.selectPage(page);
    return ReadAddressLines(pdf.textBlocks(), &PdfObject::textWidth);
}
