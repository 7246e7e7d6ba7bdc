#include "client/pdf/AnnotationFlattening.h"

#include <cstdio>

namespace {

// The normal appearance stream, in the state /AS names when there are several.
pdf_obj* normalAppearance(fz_context* ctx, pdf_obj* annotation) {
    pdf_obj* normal = pdf_dict_getp(ctx, annotation, "AP/N");
    if (!pdf_is_stream(ctx, normal)) normal = pdf_dict_get(ctx, normal, pdf_dict_get(ctx, annotation, PDF_NAME(AS)));
    return pdf_is_stream(ctx, normal) ? normal : nullptr;
}

bool printed(fz_context* ctx, pdf_annot* annotation) {
    const int flags = pdf_annot_flags(ctx, annotation);
    return (flags & PDF_ANNOT_IS_PRINT) && !(flags & (PDF_ANNOT_IS_HIDDEN | PDF_ANNOT_IS_NO_VIEW));
}

// Names the appearance in the page's XObjects under a name not yet taken and
// adds the operators that draw it where the annotation lies. False when the
// annotation draws nothing on paper.
bool drawAnnotation(fz_context* ctx, pdf_annot* annotation, pdf_obj* xobjects, fz_buffer* content) {
    // A form field may have no appearance of its value yet. Asked for outright,
    // MuPDF makes one in the document itself, not only for showing it.
    if (!normalAppearance(ctx, pdf_annot_obj(ctx, annotation))) pdf_annot_request_resynthesis(ctx, annotation);
    pdf_update_annot(ctx, annotation);
    if (!printed(ctx, annotation)) return false;
    pdf_obj* appearance = normalAppearance(ctx, pdf_annot_obj(ctx, annotation));
    if (!appearance) return false;
    char name[32];
    for (int serial = pdf_dict_len(ctx, xobjects) + 1;; ++serial) {
        std::snprintf(name, sizeof name, "VelmoraAnnotation%d", serial);
        if (!pdf_dict_gets(ctx, xobjects, name)) break;
    }
    pdf_dict_puts(ctx, xobjects, name, appearance);
    // The appearance's own /Matrix is applied by Do; the transform maps its box onto /Rect.
    const fz_matrix m = pdf_annot_transform(ctx, annotation);
    fz_append_printf(ctx, content, "q %g %g %g %g %g %g cm /%s Do Q\n", m.a, m.b, m.c, m.d, m.e, m.f, name);
    return true;
}

// Draws the annotations of one list (pdf_first_annot or pdf_first_widget) and
// collects those drawn.
int drawAll(fz_context* ctx, pdf_annot* first, pdf_obj* xobjects, fz_buffer* content, pdf_obj* drawn) {
    int count = 0;
    for (pdf_annot* annotation = first; annotation; annotation = pdf_next_annot(ctx, annotation)) {
        if (!drawAnnotation(ctx, annotation, xobjects, content)) continue;
        pdf_array_push(ctx, drawn, pdf_annot_obj(ctx, annotation));
        ++count;
    }
    return count;
}

}  // namespace

bool hasAnnotations(fz_context* ctx, pdf_obj* page) {
    return pdf_array_len(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots))) > 0;
}

void flattenAnnotations(fz_context* ctx, pdf_document* pdf, SharedStateStreams& shared, pdf_obj* page, int index) {
    pdf_page* loaded = nullptr;
    fz_buffer* content = nullptr;
    pdf_obj* drawn = nullptr;
    pdf_obj* kept = nullptr;
    fz_var(loaded);
    fz_var(content);
    fz_var(drawn);
    fz_var(kept);
    fz_try(ctx) {
        loaded = pdf_load_page(ctx, pdf, index);
        content = fz_new_buffer(ctx, 256);
        drawn = pdf_new_array(ctx, pdf, 4);
        pdf_obj* xobjects = resourceCategory(ctx, page, PDF_NAME(XObject));
        drawAll(ctx, pdf_first_annot(ctx, loaded), xobjects, content, drawn);
        const bool fieldsDrawn = drawAll(ctx, pdf_first_widget(ctx, loaded), xobjects, content, drawn) > 0;
        if (pdf_array_len(ctx, drawn) > 0) {
            unsigned char* bytes = nullptr;
            const size_t size = fz_buffer_storage(ctx, content, &bytes);
            appendContentStream(ctx, pdf, shared, page, reinterpret_cast<const char*>(bytes), size);

            pdf_obj* annotations = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            kept = pdf_new_array(ctx, pdf, 4);
            for (int i = 0; i < pdf_array_len(ctx, annotations); ++i) {
                pdf_obj* annotation = pdf_array_get(ctx, annotations, i);
                if (pdf_array_find(ctx, drawn, annotation) < 0) pdf_array_push(ctx, kept, annotation);
            }
            if (pdf_array_len(ctx, kept) > 0)
                pdf_dict_put(ctx, page, PDF_NAME(Annots), kept);
            else
                pdf_dict_del(ctx, page, PDF_NAME(Annots));
        }
        if (fieldsDrawn)
            pdf_dict_del(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root)), PDF_NAME(AcroForm));
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, kept);
        pdf_drop_obj(ctx, drawn);
        fz_drop_buffer(ctx, content);
        fz_drop_page(ctx, reinterpret_cast<fz_page*>(loaded));
    }
    fz_catch(ctx) fz_rethrow(ctx);
}
