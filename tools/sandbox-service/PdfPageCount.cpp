/*
 * Opens the bytes as a PDF in a MuPDF context of its own and counts the pages.
 */
#include "PdfPageCount.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace {
void ignoreMessage(void*, const char*) {}
}  // namespace

int pdfPageCount(std::string_view bytes) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) return -1;
    // A damaged upload is an expected input here, not something to report on stderr.
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
    int pages = -1;
    fz_stream* stream = nullptr;
    fz_document* document = nullptr;
    // fz_try is built on setjmp, so locals changed inside it and read after a failure need fz_var
    // to keep their values.
    fz_var(stream);
    fz_var(document);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        document = fz_open_document_with_stream(ctx, "application/pdf", stream);
        pages = fz_count_pages(ctx, document);
    }
    fz_always(ctx) {
        // Runs after success and failure alike; the drop functions accept null when an open never
        // happened.
        fz_drop_document(ctx, document);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) { pages = -1; }
    fz_drop_context(ctx);
    return pages;
}
