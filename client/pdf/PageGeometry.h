#pragma once

#include "client/pdf/MuPdf.h"

constexpr double pointsPerMm = 72.0 / 25.4;

// Where a page lies in its PDF user space. The client measures every position
// in the unrotated visible box (the crop box within the media box), from its
// top-left corner with y growing downwards; the rotation is kept apart.
struct PageGeometry {
    fz_rect box;      // the visible box in user space
    int rotation;     // 0, 90, 180 or 270, clockwise as the page is shown
    fz_matrix shown;  // user space → the page as shown, y downwards from its top-left corner

    float width() const { return box.x1 - box.x0; }
    float height() const { return box.y1 - box.y0; }
    bool turned() const { return rotation == 90 || rotation == 270; }
    float shownWidth() const { return turned() ? height() : width(); }
    float shownHeight() const { return turned() ? width() : height(); }

    // User space → the unrotated box, y downwards from its top-left corner.
    fz_matrix topLeft() const { return fz_make_matrix(1, 0, 0, -1, -box.x0, box.y1); }
    // User space → the page as shown, y upwards from its bottom-left corner: the
    // space in which a page without rotation would draw the same picture.
    fz_matrix upright() const { return fz_concat(shown, fz_make_matrix(1, 0, 0, -1, 0, shownHeight())); }
};

// Reads the boxes and the inherited rotation of a page object; throws (MuPDF) on damage.
PageGeometry readPageGeometry(fz_context* ctx, pdf_obj* page);
