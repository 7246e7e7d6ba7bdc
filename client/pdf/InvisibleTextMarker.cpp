/*
 * Forwards drawing calls to a structured text device and recolours the characters that invisible
 * text added there. Each text callback goes through pass, which notes where the page ends, lets
 * the text device append, and has markAfter colour what came behind that point. Shadings and
 * images are handed on unmarked, as they add no characters. The page given to
 * newInvisibleTextMarker must be the one the text device fills.
 */
#include "client/pdf/InvisibleTextMarker.h"

namespace {

struct Marker {
    // Must stay the first member: MuPDF hands the callbacks a pointer to it, and marker() casts
    // that back to the whole struct.
    fz_device super;
    fz_device* target;
    fz_stext_page* page;
};

Marker& marker(fz_device* device) { return *reinterpret_cast<Marker*>(device); }

// Where the text device's page ends: it appends every character after it.
struct End {
    fz_stext_block* block = nullptr;
    fz_stext_line* line = nullptr;
    fz_stext_char* last = nullptr;
};

// An empty page gives no block, and a page ending in a picture gives a block without a line;
// markAfter then takes all text from there on as new.
End endOf(const fz_stext_page* page) {
    End end{page->last_block};
    if (end.block && end.block->type == FZ_STEXT_BLOCK_TEXT) {
        end.line = end.block->u.t.last_line;
        if (end.line) end.last = end.line->last_char;
    }
    return end;
}

// Marks every character the text device added after `end`.
void markAfter(const fz_stext_page* page, const End& end) {
    // Starts at the old last block, not behind it, because the call may have continued its last
    // line. If the page ended in "ab" and the call adds "cd" to that line and a new line "ef", c
    // and d are reached through end.last->next, e and f from the new line's first character.
    for (fz_stext_block* block = end.block ? end.block : page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
        const bool endBlock = block == end.block && end.line;
        for (fz_stext_line* line = endBlock ? end.line : block->u.t.first_line; line; line = line->next) {
            const bool endLine = line == end.line && end.last;
            for (fz_stext_char* c = endLine ? end.last->next : line->first_char; c; c = c->next)
                c->color = invisibleTextColour;
        }
    }
}

// Runs a call into the text device; the characters it adds are marked when `invisible`.
template <typename Call>
void pass(fz_device* device, bool invisible, Call call) {
    Marker& m = marker(device);
    // Has to be read before the call, which moves the page's end.
    const End end = endOf(m.page);
    call(m.target);
    if (invisible) markAfter(m.page, end);
}

void fillText(fz_context* ctx, fz_device* device, const fz_text* text, fz_matrix ctm, fz_colorspace* colourSpace,
              const float* colour, float alpha, fz_color_params params) {
    // Only full transparency counts: at alpha 0 the text is marked, at 0.1 it keeps the colour the
    // text device gave it.
    pass(device, alpha <= 0, [&](fz_device* target) {
        if (target->fill_text) target->fill_text(ctx, target, text, ctm, colourSpace, colour, alpha, params);
    });
}

void strokeText(fz_context* ctx, fz_device* device, const fz_text* text, const fz_stroke_state* stroke,
                fz_matrix ctm, fz_colorspace* colourSpace, const float* colour, float alpha, fz_color_params params) {
    pass(device, alpha <= 0, [&](fz_device* target) {
        if (target->stroke_text)
            target->stroke_text(ctx, target, text, stroke, ctm, colourSpace, colour, alpha, params);
    });
}

// Text drawn to be seen and clipped as well reaches the text device once, by
// its fill or stroke; what comes by a clip alone is unseen.
void clipText(fz_context* ctx, fz_device* device, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    pass(device, true, [&](fz_device* target) {
        if (target->clip_text) target->clip_text(ctx, target, text, ctm, scissor);
    });
}

void clipStrokeText(fz_context* ctx, fz_device* device, const fz_text* text, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor) {
    pass(device, true, [&](fz_device* target) {
        if (target->clip_stroke_text) target->clip_stroke_text(ctx, target, text, stroke, ctm, scissor);
    });
}

void ignoreText(fz_context* ctx, fz_device* device, const fz_text* text, fz_matrix ctm) {
    pass(device, true, [&](fz_device* target) {
        if (target->ignore_text) target->ignore_text(ctx, target, text, ctm);
    });
}

void fillShade(fz_context* ctx, fz_device* device, fz_shade* shade, fz_matrix ctm, float alpha,
               fz_color_params params) {
    fz_device* target = marker(device).target;
    if (target->fill_shade) target->fill_shade(ctx, target, shade, ctm, alpha, params);
}

void fillImage(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, float alpha,
               fz_color_params params) {
    fz_device* target = marker(device).target;
    if (target->fill_image) target->fill_image(ctx, target, image, ctm, alpha, params);
}

void fillImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, fz_colorspace* colourSpace,
                   const float* colour, float alpha, fz_color_params params) {
    fz_device* target = marker(device).target;
    if (target->fill_image_mask) target->fill_image_mask(ctx, target, image, ctm, colourSpace, colour, alpha, params);
}

}  // namespace

fz_device* newInvisibleTextMarker(fz_context* ctx, fz_device* textDevice, fz_stext_page* page) {
    Marker* device = fz_new_derived_device(ctx, Marker);
    // The marker takes no reference to either, so both must outlive it. It sets no close callback:
    // closing the marker does not close the text device.
    device->target = textDevice;
    device->page = page;
    device->super.hints = textDevice->hints;
    device->super.fill_text = fillText;
    device->super.stroke_text = strokeText;
    device->super.clip_text = clipText;
    device->super.clip_stroke_text = clipStrokeText;
    device->super.ignore_text = ignoreText;
    device->super.fill_shade = fillShade;
    device->super.fill_image = fillImage;
    device->super.fill_image_mask = fillImageMask;
    return &device->super;
}
