#include "client/pdf/PageTreeRepair.h"

namespace {

constexpr int maxDepth = 64;

// The node the branch names as its parent; null when it names none.
pdf_obj* parentOf(fz_context* ctx, pdf_obj* node) {
    pdf_obj* parent = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    return pdf_is_dict(ctx, parent) ? pdf_resolve_indirect(ctx, parent) : nullptr;
}

// Appends the page objects below node to leaves, in page order. Clears `linked`
// when a branch does not name the node above it (none for the root) as its
// parent: MuPDF walks those links up to the root whenever it adds or removes a
// page, and a link that leads elsewhere can send it round in circles.
void collectPages(fz_context* ctx, pdf_obj* node, pdf_obj* parent, pdf_obj* leaves, int depth, bool& linked) {
    if (!pdf_is_dict(ctx, node) || depth > maxDepth) return;
    if (pdf_mark_obj(ctx, node)) return;  // the branch leads back into itself
    fz_try(ctx) {
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        if (pdf_is_array(ctx, kids) && !pdf_name_eq(ctx, pdf_dict_get(ctx, node, PDF_NAME(Type)), PDF_NAME(Page))) {
            if (parentOf(ctx, node) != parent) linked = false;
            for (int i = 0; i < pdf_array_len(ctx, kids); ++i)
                collectPages(ctx, pdf_array_get(ctx, kids, i), pdf_resolve_indirect(ctx, node), leaves, depth + 1,
                             linked);
        } else {
            pdf_array_push(ctx, leaves, node);
        }
    }
    fz_always(ctx) pdf_unmark_obj(ctx, node);
    fz_catch(ctx) fz_rethrow(ctx);
}

void replaceTree(fz_context* ctx, pdf_document* pdf, pdf_obj* root, pdf_obj* leaves) {
    const int count = pdf_array_len(ctx, leaves);
    for (int i = 0; i < count; ++i) pdf_flatten_inheritable_page_items(ctx, pdf_array_get(ctx, leaves, i));
    pdf_obj* tree = pdf_add_new_dict(ctx, pdf, 3);
    fz_try(ctx) {
        pdf_dict_put(ctx, tree, PDF_NAME(Type), PDF_NAME(Pages));
        pdf_dict_put(ctx, tree, PDF_NAME(Kids), leaves);
        pdf_dict_put_int(ctx, tree, PDF_NAME(Count), count);
        for (int i = 0; i < count; ++i) pdf_dict_put(ctx, pdf_array_get(ctx, leaves, i), PDF_NAME(Parent), tree);
        pdf_dict_put(ctx, root, PDF_NAME(Pages), tree);
    }
    fz_always(ctx) pdf_drop_obj(ctx, tree);
    fz_catch(ctx) fz_rethrow(ctx);
}

}  // namespace

void repairPageCount(fz_context* ctx, pdf_document* pdf) {
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root));
    pdf_obj* tree = pdf_dict_get(ctx, root, PDF_NAME(Pages));
    pdf_obj* leaves = pdf_new_array(ctx, pdf, 16);
    fz_try(ctx) {
        bool linked = true;
        collectPages(ctx, tree, nullptr, leaves, 0, linked);
        if (!linked || pdf_array_len(ctx, leaves) != pdf_dict_get_int(ctx, tree, PDF_NAME(Count)))
            replaceTree(ctx, pdf, root, leaves);
    }
    fz_always(ctx) pdf_drop_obj(ctx, leaves);
    fz_catch(ctx) fz_rethrow(ctx);
}
