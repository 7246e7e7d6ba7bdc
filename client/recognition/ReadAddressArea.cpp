/*
 * Takes a page's text blocks and picture boxes in one call and picks its address lines from them
 * directly or through text recognition.
 */
#include "client/recognition/ReadAddressArea.h"

#include "client/pdf/PdfObject.h"
#include "client/recognition/RecognisedWindowArea.h"

PageLines ReadAddressArea(PdfObject& pdf, int page) {
    pdf.selectPage(page);
    QList<QRectF> imageBoxes;
    QList<TextBlock> blocks = pdf.textBlocks(&imageBoxes);
    if (NeedsTextRecognition(blocks, imageBoxes)) return ReadRecognisedWindowArea(pdf, page, std::move(blocks));
    return ReadAddressLines(std::move(blocks), &PdfObject::textWidth);
}
