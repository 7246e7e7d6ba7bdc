#include "client/composition/PageOverlay.h"

namespace {

// The overlay document just loaded is cut to its first page, appended to the
// mailing's document and captured from there.
int captureLoadedOverlay(PdfObject& pdf, int mailing) {
    const int overlay = pdf.selectedDocument();
    if (pdf.pageCount() > 1) pdf.deletePages(2, pdf.pageCount() - 1);
    pdf.selectDocument(mailing);
    if (!pdf.mergeDocument(overlay)) {
        pdf.removeDocument(overlay);
        pdf.selectDocument(mailing);
        return 0;
    }
    return pdf.capturePage(pdf.pageCount());
}

}  // namespace

int captureOverlayFile(PdfObject& pdf, const QString& path) {
    const int mailing = pdf.selectedDocument();
    if (!pdf.loadFromFile(path)) {
        pdf.selectDocument(mailing);
        return 0;
    }
    return captureLoadedOverlay(pdf, mailing);
}

int captureOverlayBytes(PdfObject& pdf, const QByteArray& bytes) {
    const int mailing = pdf.selectedDocument();
    if (!pdf.loadFromMemory(bytes)) {
        pdf.selectDocument(mailing);
        return 0;
    }
    return captureLoadedOverlay(pdf, mailing);
}

bool drawOverFullPage(PdfObject& pdf, int capture) {
    return pdf.drawCapturedPage(capture, 0, 0, pdf.pageWidth(), pdf.pageHeight());
}

bool underlayPage(PdfObject& pdf, int page, int capture, const QString& groupName) {
    // The letter page is captured by its number: a number past the last page
    // would capture the new page instead and draw it over the last letter page.
    const int pages = pdf.pageCount();
    if (page < 1 || page > pages) return false;
    // A new page of the letter page's size takes the overlay, in a stream of
    // its own that belongs to the group ...
    pdf.selectPage(page);
    pdf.newPage();
    if (pdf.pageCount() != pages + 1) return false;
    pdf.selectContentStream(pdf.newContentStream());
    const int group = pdf.newOptionalContentGroup(groupName);
    const bool overlayDrawn = drawOverFullPage(pdf, capture);
    pdf.setContentStreamOptional(group);
    pdf.setOptionalContentGroupVisible(group, true);
    const int letter = overlayDrawn ? pdf.capturePage(page) : 0;
    if (letter == 0) {
        pdf.deletePages(pages + 1, 1);  // the letter page stays as it was
        return false;
    }
    // ... then the letter page is drawn over it and the new page takes its place.
    // The capture has taken the letter page out of the document: if it cannot
    // be drawn, the page is lost.
    pdf.selectPage(pdf.pageCount());
    if (!drawOverFullPage(pdf, letter)) return false;
    pdf.movePage(page);
    return true;
}

void overlayPage(PdfObject& pdf, int page, int capture, int group) {
    pdf.selectPage(page);
    pdf.selectContentStream(pdf.newContentStream());
    drawOverFullPage(pdf, capture);
    pdf.setContentStreamOptional(group);
    pdf.selectContentStream(0);
}
