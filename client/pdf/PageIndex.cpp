/*
 * Caches page references by position and falls back to MuPDF's own lookup where the cache has no
 * answer. The tree is read on the first lookup; inserted and removed then shift the list. The
 * owner must call forget while the context lives, as nothing else releases the remaining
 * references.
 */
#include "client/pdf/PageIndex.h"

pdf_obj* PageIndex::page(fz_context* ctx, pdf_document* pdf, int index) {
    if (!known && !unreadable) read(ctx, pdf);
    if (known && index >= 0 && index < int(pages.size()) && pages[size_t(index)]) return pages[size_t(index)];
    return pdf_lookup_page_obj(ctx, pdf, index);
}

void PageIndex::read(fz_context* ctx, pdf_document* pdf) {
    fz_try(ctx) {
        pdf_load_page_tree(ctx, pdf);
        fz_try(ctx) {
            pages.reserve(size_t(pdf->map_page_count));
            for (int i = 0; i < pdf->map_page_count; ++i) {
                const int number = pdf->fwd_page_map[i];  // 0 for a page that is not an indirect object
                // The null entry keeps later pages at their right positions.
                pages.push_back(number ? pdf_new_indirect(ctx, pdf, number, 0) : nullptr);
            }
        }
        fz_always(ctx) pdf_drop_page_tree(ctx, pdf);
        fz_catch(ctx) fz_rethrow(ctx);
        known = true;
    }
    fz_catch(ctx) {
        forget(ctx);
        // Set after forget, which clears it; it stops further reading attempts until the next
        // forget.
        unreadable = true;
    }
}

void PageIndex::inserted(fz_context* ctx, int index, pdf_obj* page) {
    if (!known) return;
    // An index equal to the size appends; -1 makes the list start over.
    if (index < 0 || index > int(pages.size())) return forget(ctx);
    pages.insert(pages.begin() + index, pdf_keep_obj(ctx, page));
}

void PageIndex::removed(fz_context* ctx, int first, int end) {
    if (!known) return;
    if (first < 0 || first > end || end > int(pages.size())) return forget(ctx);
    for (int i = first; i < end; ++i) pdf_drop_obj(ctx, pages[size_t(i)]);
    pages.erase(pages.begin() + first, pages.begin() + end);
}

void PageIndex::forget(fz_context* ctx) {
    for (pdf_obj* page : pages) pdf_drop_obj(ctx, page);
    pages.clear();
    known = false;
    unreadable = false;
}
