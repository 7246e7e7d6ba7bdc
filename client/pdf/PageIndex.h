#pragma once

#include "client/pdf/MuPdf.h"

#include <vector>

// The page objects of a document in page order. MuPDF finds a page by walking
// the page tree on every lookup, which makes page-by-page work on a big document
// quadratic (and the page map of MuPDF 1.21 leaks the pages it hands out). The
// index reads the tree once through that map, keeps its own references and is
// kept in step by every change of the page tree; after a change it cannot
// follow it is forgotten and read again on the next lookup.
class PageIndex {
public:
    PageIndex() = default;
    PageIndex(const PageIndex&) = delete;
    PageIndex& operator=(const PageIndex&) = delete;

    // Reference to the page (0-based), valid until the next change; throws (MuPDF).
    pdf_obj* page(fz_context* ctx, pdf_document* pdf, int index);

    // After pdf_insert_page of the page reference at the index.
    void inserted(fz_context* ctx, int index, pdf_obj* page);
    // After pdf_delete_page_range(first, end).
    void removed(fz_context* ctx, int first, int end);
    void forget(fz_context* ctx);

private:
    void read(fz_context* ctx, pdf_document* pdf);

    std::vector<pdf_obj*> pages;  // kept references; null for a page MuPDF could not map
    bool known = false;
    bool unreadable = false;  // the tree defeats the map: every lookup walks it
};
