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

    pdf.newPage();
    const int capture = pdf.capturePage(page);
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
