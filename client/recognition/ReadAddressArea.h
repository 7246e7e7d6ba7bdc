#pragma once

#include "client/recognition/AddressLines.h"

class PdfObject;

// The address lines and page text lines of page `page` (1-based) of the PDF
// object's selected document; the page is selected afterwards. The page is
// expected to be upright A4 already. A window area that shows its text as a
// picture only is read by text recognition (RecognisedWindowArea.h).
PageLines ReadAddressArea(PdfObject& pdf, int page);
