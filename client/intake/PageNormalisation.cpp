#include "client/intake/PageNormalisation.h"

#include "client/pdf/PdfObject.h"

#include <cmath>

namespace {

bool normalisePage(PdfObject& pdf, int page) {
    pdf.selectPage(page);
    if (pdf.pageRotation() != 0) {
        if (pdf.pageHeight() >= pdf.pageWidth())
            pdf.setPageRotation(0);
        else
            pdf.normalisePage();
    }
    // Whole millimetres, rounded half to even: 210.4 × 296.6 mm counts as A4.
    if (std::nearbyint(pdf.pageWidth()) == 210 && std::nearbyint(pdf.pageHeight()) == 297) return false;

    const int pages = pdf.pageCount();
    pdf.newPage();
    if (pdf.pageCount() != pages + 1) return false;
    const int capture = pdf.capturePage(page);
    if (capture == 0) {
        // A page whose content cannot be taken (a damaged content stream) stays
        // as it is; the new page goes again, so that a pass over all pages ends.
        pdf.deletePages(pages + 1, 1);
        pdf.selectPage(page);
        return false;
    }
    pdf.selectPage(pdf.pageCount());
    pdf.setPageSizeA4();
    pdf.movePage(page);
    pdf.selectPage(page);
    return pdf.drawCapturedPageRotated(capture, 0, 297, 210, 297, 0);
}

}  // namespace

bool NormalizePagesToA4(PdfObject& pdf, int page) {
    if (page != 0) return normalisePage(pdf, page);
    bool redrawn = false;
    for (int p = 1; p <= pdf.pageCount(); ++p) redrawn |= normalisePage(pdf, p);
    return redrawn;
}
