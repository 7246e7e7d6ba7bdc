#pragma once

#include "client/recognition/AddressLines.h"

#include <QList>
#include <QRectF>

class PdfObject;

// Whether the envelope-window area of a page must be read by text recognition:
// a picture is drawn there and no text a reader can see (none, or only hidden
// text or text of no size). Text pages never pay for recognition.
bool NeedsTextRecognition(const QList<TextBlock>& blocks, const QList<QRectF>& imageBoxes);

// The lines of page `page` of the PDF object's selected document when its
// window area is read by text recognition: the area with a margin is rendered
// in grey and read; the lines read become text blocks at their places on the
// page and join the page's text blocks outside the area, so that the address
// lines are picked exactly as from text. The page itself is not changed.
PageLines ReadRecognisedWindowArea(PdfObject& pdf, int page, QList<TextBlock> blocks);
