#pragma once

#include "client/pdf/MuPdf.h"
#include "client/pdf/PageContent.h"

// Whether the page object lists annotations (form fields, comments, stamps).
bool hasAnnotations(fz_context* ctx, pdf_obj* page);

// Makes the printable annotations of page `index` (0-based) part of its
// content: each visible annotation with the print flag is drawn through its
// appearance (a form field gets one made from its value when it has none) on
// top of the page, then removed from the page. What stays behind (links,
// hidden and screen-only annotations) draws nothing on paper. When a form field
// was drawn, the document's interactive form goes: its values are on the pages
// now. Throws (MuPDF).
void flattenAnnotations(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page, int index);
