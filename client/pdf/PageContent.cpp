/*
 * Changes pages by editing their dictionaries and the list of content streams, leaving the bytes
 * of existing streams alone. New drawing goes into streams of its own, and q and Q streams around
 * the old content keep its graphics state from leaking into what follows. The SharedStateStreams
 * passed in must belong to the same document, since it holds object numbers. References taken
 * along the way are dropped in fz_always, so a MuPDF error passes through without leaking them.
 */
#include "client/pdf/PageContent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The bytes are copied, so the caller's buffer may go afterwards. Dropping the reference leaves
// the stream in the document, where its number finds it.
int addStream(fz_context* ctx, pdf_document* pdf, const char* bytes, size_t size) {
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(bytes), size);
    pdf_obj* stream = nullptr;
    int number = 0;
    // Without fz_var the value assigned inside fz_try could be lost when an error jumps out by
    // longjmp.
    fz_var(stream);
    fz_try(ctx) {
        stream = pdf_add_stream(ctx, pdf, buffer, nullptr, 0);
        number = pdf_to_num(ctx, stream);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, stream);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return number;
}

void ensureStateStreams(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared) {
    if (shared.save) return;
    // The save number is stored last: if the second stream fails, it is still 0 and the next call
    // tries again. A save number other than 0 therefore means both streams exist.
    const int save = addStream(ctx, pdf, "q\n", 2);
    shared.restore = addStream(ctx, pdf, "\nQ\n", 3);
    shared.save = save;
}

// Makes the page's content: the stream `opening`, the content it had, the stream `closing`.
void surroundContent(fz_context* ctx, pdf_document* pdf, pdf_obj* page, int opening, int closing) {
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    // A new array is built instead of changing the old one, which other pages may share. Contents
    // [5 6] becomes [opening 5 6 closing]; a page without content gets just the two.
    pdf_obj* parts = pdf_new_array(ctx, pdf, 4);
    fz_try(ctx) {
        pdf_array_push_drop(ctx, parts, pdf_new_indirect(ctx, pdf, opening, 0));
        if (pdf_is_array(ctx, contents)) {
            for (int i = 0; i < pdf_array_len(ctx, contents); ++i)
                pdf_array_push(ctx, parts, pdf_array_get(ctx, contents, i));
        } else if (contents) {
            pdf_array_push(ctx, parts, contents);
        }
        pdf_array_push_drop(ctx, parts, pdf_new_indirect(ctx, pdf, closing, 0));
        pdf_dict_put(ctx, page, PDF_NAME(Contents), parts);
    }
    fz_always(ctx) pdf_drop_obj(ctx, parts);
    fz_catch(ctx) fz_rethrow(ctx);
}

void wrapOwnContent(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page) {
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (!contents) return;
    // The shared q stream in front is the sign of earlier wrapping. After transformContent another
    // stream stands there, so the next append wraps the whole once more.
    if (shared.save && pdf_is_array(ctx, contents) && pdf_to_num(ctx, pdf_array_get(ctx, contents, 0)) == shared.save)
        return;  // wrapped before
    ensureStateStreams(ctx, pdf, shared);
    surroundContent(ctx, pdf, page, shared.save, shared.restore);
}

// Appends one part of a page's content to the buffer, decoded.
void appendDecoded(fz_context* ctx, fz_buffer* buffer, pdf_obj* stream) {
    fz_buffer* part = pdf_load_stream(ctx, stream);
    fz_try(ctx) {
        fz_append_buffer(ctx, buffer, part);
        // Keeps the last token of one part from running into the first of the next: "S" and "Q"
        // would read as "SQ".
        fz_append_byte(ctx, buffer, '\n');
    }
    fz_always(ctx) fz_drop_buffer(ctx, part);
    fz_catch(ctx) fz_rethrow(ctx);
}

void putCopy(fz_context* ctx, pdf_obj* dict, pdf_obj* key, pdf_obj* value) {
    if (value) pdf_dict_put_drop(ctx, dict, key, pdf_deep_copy_obj(ctx, value));
}

}  // namespace

void setPageBox(fz_context* ctx, pdf_obj* page, fz_rect box) {
    pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), box);
    pdf_dict_put_rect(ctx, page, PDF_NAME(CropBox), box);  // also overrides an inherited crop box
    // Without these entries the PDF standard lets the three boxes default to the crop box just
    // set.
    pdf_dict_del(ctx, page, PDF_NAME(TrimBox));
    pdf_dict_del(ctx, page, PDF_NAME(BleedBox));
    pdf_dict_del(ctx, page, PDF_NAME(ArtBox));
}

pdf_obj* resourceCategory(fz_context* ctx, pdf_obj* page, pdf_obj* category) {
    // The dictionary may be inherited or shared with other pages, so an entry added to the result
    // can show up there too; its name must not clash with theirs.
    pdf_obj* resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
    if (!pdf_is_dict(ctx, resources)) resources = pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 2);
    pdf_obj* entries = pdf_dict_get(ctx, resources, category);
    return pdf_is_dict(ctx, entries) ? entries : pdf_dict_put_dict(ctx, resources, category, 2);
}

int appendContentStream(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page,
                        const char* bytes, size_t size) {
    // Wrapping comes first so that the new stream lies behind the closing Q. Streams appended to a
    // wrapped page are not wrapped themselves: one that leaves the graphics state changed affects
    // the next.
    wrapOwnContent(ctx, pdf, shared, page);
    const int number = addStream(ctx, pdf, bytes, size);
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));  // after wrapping: an array of its own or none
    if (!pdf_is_array(ctx, contents)) contents = pdf_dict_put_array(ctx, page, PDF_NAME(Contents), 1);
    pdf_array_push_drop(ctx, contents, pdf_new_indirect(ctx, pdf, number, 0));
    return number;
}

void transformContent(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page, fz_matrix matrix) {
    // Large enough: 2 characters here, at most 127 from the matrix, 4 for the operator and the
    // terminating zero make 134.
    char opening[160] = "q ";
    std::strcat(opening, pdfMatrix(matrix).text);
    std::strcat(opening, " cm\n");
    ensureStateStreams(ctx, pdf, shared);
    // The opening stream is the page's own because it holds the matrix; the closing Q is shared. A
    // second call wraps the first, so content passes through the earlier matrix, then the later
    // one.
    surroundContent(ctx, pdf, page, addStream(ctx, pdf, opening, std::strlen(opening)), shared.restore);
}

void appendPageCopy(fz_context* ctx, pdf_graft_map* map, pdf_document* target, pdf_obj* page) {
    static pdf_obj* const drawingKeys[] = {PDF_NAME(Contents), PDF_NAME(Resources), PDF_NAME(MediaBox),
                                           PDF_NAME(CropBox),  PDF_NAME(BleedBox),  PDF_NAME(TrimBox),
                                           PDF_NAME(ArtBox),   PDF_NAME(Rotate),    PDF_NAME(UserUnit)};
    pdf_obj* copy = pdf_new_dict(ctx, target, 8);
    pdf_obj* reference = nullptr;
    fz_var(reference);
    fz_try(ctx) {
        pdf_dict_put(ctx, copy, PDF_NAME(Type), PDF_NAME(Page));
        // Inherited values are written into the copy itself, since its new parent in the target
        // does not supply them.
        for (pdf_obj* key : drawingKeys)
            if (pdf_obj* value = pdf_dict_get_inheritable(ctx, page, key))
                pdf_dict_put_drop(ctx, copy, key, pdf_graft_mapped_object(ctx, map, value));
        reference = pdf_add_object(ctx, target, copy);
        // -1 appends at the end. A PageIndex kept for the target must be told through inserted().
        pdf_insert_page(ctx, target, -1, reference);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, reference);
        pdf_drop_obj(ctx, copy);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

int addPageForm(fz_context* ctx, pdf_document* pdf, pdf_obj* page, const PageGeometry& geometry) {
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    const bool single = pdf_is_stream(ctx, contents);
    fz_buffer* content = nullptr;
    pdf_obj* dict = nullptr;
    pdf_obj* form = nullptr;
    int number = 0;
    fz_var(content);
    fz_var(dict);
    fz_var(form);
    fz_try(ctx) {
        dict = pdf_new_dict(ctx, pdf, 6);
        if (single) {
            // The bytes stay encoded, so the filter entries that describe them have to come along.
            content = pdf_load_raw_stream(ctx, contents);
            putCopy(ctx, dict, PDF_NAME(Filter), pdf_dict_get(ctx, contents, PDF_NAME(Filter)));
            putCopy(ctx, dict, PDF_NAME(DecodeParms), pdf_dict_get(ctx, contents, PDF_NAME(DecodeParms)));
        } else {  // parts of one content may split tokens: joined into one stream
            content = fz_new_buffer(ctx, 4096);
            for (int i = 0; i < pdf_array_len(ctx, contents); ++i)
                appendDecoded(ctx, content, pdf_array_get(ctx, contents, i));
        }
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Form));
        // The form keeps the page's user space, and the matrix turns it upright: a 200 by 100 box
        // at rotation 90 lands on (0, 0) to (100, 200).
        pdf_dict_put_rect(ctx, dict, PDF_NAME(BBox), geometry.box);
        pdf_dict_put_matrix(ctx, dict, PDF_NAME(Matrix), geometry.upright());
        putCopy(ctx, dict, PDF_NAME(Resources), pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)));
        putCopy(ctx, dict, PDF_NAME(Group), pdf_dict_get(ctx, page, PDF_NAME(Group)));
        // The last argument tells MuPDF whether the bytes are already encoded as Filter says;
        // joined parts are plain.
        form = pdf_add_stream(ctx, pdf, content, dict, single);
        number = pdf_to_num(ctx, form);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, form);
        pdf_drop_obj(ctx, dict);
        fz_drop_buffer(ctx, content);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return number;
}

MatrixText pdfMatrix(fz_matrix matrix) {
    MatrixText result{};
    char* end = result.text;
    // One byte stays free for the terminating zero. The longest value, -1000000000.00000, has 17
    // characters, so six with five spaces take 107 of the 127.
    char* const limit = result.text + sizeof result.text - 1;
    for (float value : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f}) {
        if (end != result.text) *end++ = ' ';
        value = std::isfinite(value) ? std::clamp(value, -1e9f, 1e9f) : 0;  // keeps the text within bounds
        // Fixed notation, because PDF content streams know no exponents.
        end = std::to_chars(end, limit, value, std::chars_format::fixed, 5).ptr;
    }
    *end = '\0';
    return result;
}
