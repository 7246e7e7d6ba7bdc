#pragma once

#include "client/pdf/MuPdf.h"
#include "client/pdf/PageGeometry.h"

// Editing the boxes, resources and content streams of page objects. Each
// function throws (MuPDF) on failure and releases what it allocated.

// The two tiny streams "q" and "Q" a document shares between all pages whose
// own content it wraps; object numbers, 0 until first needed.
struct SharedStateStreams {
    int save = 0;
    int restore = 0;
};

// Gives the page the box as media box and crop box; other boxes are dropped.
void setPageBox(fz_context* ctx, pdf_obj* page, fz_rect box);

// The page's resource dictionary of the category (XObject, Properties, …),
// created when missing.
pdf_obj* resourceCategory(fz_context* ctx, pdf_obj* page, pdf_obj* category);

// Appends a content stream holding the bytes and returns its object number. The
// page's earlier content is wrapped in q … Q once, so that what follows starts
// from the default graphics state whatever the page's own content leaves behind.
int appendContentStream(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page,
                        const char* bytes, size_t size);

// Draws the page's own content through the matrix (user space to new user space).
void transformContent(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page, fz_matrix matrix);

// Copies the page into the map's target document and appends it there. The copy
// takes what draws the page (content, resources, boxes, rotation) and leaves out
// annotations and links, which would drag the source's page tree along.
void appendPageCopy(fz_context* ctx, pdf_graft_map* map, pdf_document* target, pdf_obj* page);

// A new form XObject of the page's content that draws the page as it is shown,
// upright, in the box from (0, 0) to its shown size; returns its object number.
// A single content stream is copied still compressed.
int addPageForm(fz_context* ctx, pdf_document* pdf, pdf_obj* page, const PageGeometry& geometry);

// The six numbers of a matrix for a content stream, whatever the locale;
// plain text without allocation, so that MuPDF code may use it.
struct MatrixText {
    char text[128];
};
MatrixText pdfMatrix(fz_matrix matrix);
