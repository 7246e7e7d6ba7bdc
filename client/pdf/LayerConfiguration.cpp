/*
 * Merges the optional content settings of one PDF into another. A target without layers gets the
 * source's whole settings grafted; otherwise each source group is added to the target's list, and
 * to its OFF list when hiddenInSource finds it hidden. The graft map has to be the one the pages
 * were copied with, or the copied groups would not be those the pages refer to.
 */
#include "client/pdf/LayerConfiguration.h"

namespace {

pdf_obj* rootOf(fz_context* ctx, pdf_document* pdf) { return pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root)); }

// Whether the source's default configuration hides the group.
bool hiddenInSource(fz_context* ctx, pdf_obj* configuration, pdf_obj* group) {
    if (pdf_array_find(ctx, pdf_dict_get(ctx, configuration, PDF_NAME(OFF)), group) >= 0) return true;
    // With BaseState OFF a group is hidden unless ON lists it: if ON holds only group 5, group 7
    // is hidden.
    return pdf_name_eq(ctx, pdf_dict_get(ctx, configuration, PDF_NAME(BaseState)), PDF_NAME(OFF)) &&
           pdf_array_find(ctx, pdf_dict_get(ctx, configuration, PDF_NAME(ON)), group) < 0;
}

// Keeps a group from being listed twice, for instance when the same map carries the configuration
// again after more pages.
void pushOnce(fz_context* ctx, pdf_obj* array, pdf_obj* item) {
    if (pdf_array_find(ctx, array, item) < 0) pdf_array_push(ctx, array, item);
}

}  // namespace

pdf_obj* arrayIn(fz_context* ctx, pdf_obj* dict, pdf_obj* key) {
    pdf_obj* array = pdf_dict_get(ctx, dict, key);
    // A value of another type is replaced by the empty array. The result is borrowed from dict.
    return pdf_is_array(ctx, array) ? array : pdf_dict_put_array(ctx, dict, key, 4);
}

void carryLayerConfiguration(fz_context* ctx, pdf_graft_map* map, pdf_document* source, pdf_document* target) {
    pdf_obj* sourceProperties = pdf_dict_get(ctx, rootOf(ctx, source), PDF_NAME(OCProperties));
    if (!pdf_is_dict(ctx, sourceProperties)) return;
    pdf_obj* targetRoot = rootOf(ctx, target);
    pdf_obj* targetProperties = pdf_dict_get(ctx, targetRoot, PDF_NAME(OCProperties));
    if (!pdf_is_dict(ctx, targetProperties)) {
        pdf_dict_put_drop(ctx, targetRoot, PDF_NAME(OCProperties), pdf_graft_mapped_object(ctx, map, sourceProperties));
        return;
    }
    pdf_obj* sourceConfiguration = pdf_dict_get(ctx, sourceProperties, PDF_NAME(D));
    pdf_obj* targetConfiguration = pdf_dict_get(ctx, targetProperties, PDF_NAME(D));
    if (!pdf_is_dict(ctx, targetConfiguration))
        targetConfiguration = pdf_dict_put_dict(ctx, targetProperties, PDF_NAME(D), 2);
    pdf_obj* targetGroups = arrayIn(ctx, targetProperties, PDF_NAME(OCGs));
    pdf_obj* sourceGroups = pdf_dict_get(ctx, sourceProperties, PDF_NAME(OCGs));
    for (int i = 0; i < pdf_array_len(ctx, sourceGroups); ++i) {
        pdf_obj* group = pdf_array_get(ctx, sourceGroups, i);
        // An already copied group comes back as the same target object. The reference is owned
        // here; the arrays take their own.
        pdf_obj* copy = pdf_graft_mapped_object(ctx, map, group);
        fz_try(ctx) {
            pushOnce(ctx, targetGroups, copy);
            if (hiddenInSource(ctx, sourceConfiguration, group))
                pushOnce(ctx, arrayIn(ctx, targetConfiguration, PDF_NAME(OFF)), copy);
        }
        fz_always(ctx) pdf_drop_obj(ctx, copy);
        fz_catch(ctx) fz_rethrow(ctx);
    }
}
