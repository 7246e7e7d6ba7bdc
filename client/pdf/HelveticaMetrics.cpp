#include "client/pdf/HelveticaMetrics.h"

#include "client/pdf/MuPdf.h"

#include <QList>

namespace {

// MuPDF's built-in base-14 Helvetica (metric-compatible Nimbus Sans) with a
// context of its own, so that measuring never touches a PdfObject's context.
struct Helvetica {
    fz_context* ctx = newQuietContext();
    fz_font* font = nullptr;

    Helvetica() {
        runMuPdf(ctx, "helveticaFont", [&] { font = fz_new_base14_font(ctx, "Helvetica"); });
    }
    ~Helvetica() {
        if (!ctx) return;
        fz_drop_font(ctx, font);
        fz_drop_context(ctx);
    }
};

}  // namespace

double helveticaEms(const QString& text) {
    thread_local Helvetica helvetica;
    if (!helvetica.font) return 0;
    const QList<uint> characters = text.toUcs4();
    double ems = 0;
    runMuPdf(helvetica.ctx, "textWidth", [&] {
        for (uint c : characters) {
            const int glyph = fz_encode_character(helvetica.ctx, helvetica.font, int(c));
            ems += fz_advance_glyph(helvetica.ctx, helvetica.font, glyph, 0);
        }
    });
    return ems;
}
