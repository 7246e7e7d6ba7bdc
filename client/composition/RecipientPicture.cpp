/*
 * Opens the stored letter in a PDF object of its own, marks page 1 and renders the address window
 * from it.
 */
#include "client/composition/RecipientPicture.h"

#include "client/composition/PreviewMarks.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/AddressAreaPicture.h"

QImage recipientPicture(const RecipientPreviewData& mailing, const QString& mediaFolder) {
    PdfObject pdf;
    if (!pdf.loadFromMemory(mailing.letterPdf)) return {};
    addRegisteredMailCode(pdf, mailing.certifiedMail, mediaFolder);
    // Without registered mail the marking step selects no page.
    pdf.selectPage(1);
    return RenderAddressArea(pdf, 96, addressAreaKind::window);
}
