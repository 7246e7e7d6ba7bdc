#include "client/pdf/PageGeometry.h"

PageGeometry readPageGeometry(fz_context* ctx, pdf_obj* page) {
    PageGeometry geometry;
    fz_matrix unused;
    pdf_page_obj_transform(ctx, page, &geometry.box, &unused);  // crop box within media box, inherited

    // Snapped the same way MuPDF snaps it when it shows the page.
    int rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate))) % 360;
    if (rotate < 0) rotate += 360;
    geometry.rotation = (rotate + 45) / 90 * 90 % 360;

    // Flip y, turn clockwise by the rotation, move the box's shown corner to the origin.
    fz_matrix shown = fz_pre_rotate(fz_scale(1, -1), -float(geometry.rotation));
    const fz_rect placed = fz_transform_rect(geometry.box, shown);
    geometry.shown = fz_concat(shown, fz_translate(-placed.x0, -placed.y0));
    return geometry;
}
