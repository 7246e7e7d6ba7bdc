/*
 * Draws the marks for a letter page onto a canvas in millimetres, at positions taken from the
 * letter geometry. The two code marks build a DataMatrix symbol first and hand it to the canvas,
 * and the registered-mail label then arranges its text around the symbol's measured side. The
 * functions keep no state between calls, so a caller can combine marks on one page, with later
 * marks covering earlier ones.
 */
#include "LetterMarks.h"

#include "DataMatrixSymbol.h"
#include "MediaCanvas.h"

namespace {

const QColor outlineRed(204, 0, 0);

}  // namespace

void drawProductionCode(MediaCanvas& canvas, Envelope envelope) {
    const DataMatrixSymbol symbol(envelope == Envelope::C4 ? "VELMORA-C4-0000000000" : "VELMORA-DL-0000000000");
    // The position is that of the symbol's first module, not of the white zone: 2 modules of 0.5
    // mm make the white start 1 mm further left and higher, at x = 4 mm.
    canvas.dataMatrix(symbol, letter::productionCodePosition(envelope), 0.5, 2);
}

void drawRegisteredMailCode(MediaCanvas& canvas, RegisteredMail kind) {
    const bool standard = kind == RegisteredMail::Standard;
    const QRectF label = letter::registeredMailBox;
    // The label lies 0.5 mm inside the address area, so this fill leaves the 0.3 mm outline
    // visible when that was drawn before.
    canvas.fill(label, Qt::white);
    canvas.frame(label, standard ? 0.5 : 0.25, Qt::black);

    const DataMatrixSymbol symbol(standard ? "RR000000000DE" : "RE000000000DE");
    const double module = 0.55;
    const double side = symbol.size() * module;
    // Centres the code vertically: 16 modules give a side of 8.8 mm and (12 - 8.8) / 2 = 1.6 mm
    // above and below.
    const QPointF codeAt(label.left() + 1.8, label.top() + (label.height() - side) / 2);
    canvas.dataMatrix(symbol, codeAt, module, 0);

    const double textLeft = codeAt.x() + side + 2.5;
    const double textWidth = label.right() - 1.5 - textLeft;
    const QRectF title(textLeft, label.top() + 1.3, textWidth, 4);
    if (standard) {
        canvas.fill(title, Qt::black);
        canvas.text(title.adjusted(1, 0, -1, 0), "EINSCHREIBEN", 8.5, Qt::white, Qt::AlignLeft | Qt::AlignVCenter,
                    true);
    } else {
        canvas.text(title, "EINSCHREIBEN EINWURF", 8.5, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, true);
    }
    canvas.text(QRectF(textLeft, label.top() + 5.6, textWidth, 3.4),
                standard ? "RR 00 000 000 0DE" : "RE 00 000 000 0DE", 8, Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                false, "DejaVu Sans Mono");
    canvas.text(QRectF(textLeft, label.top() + 9, textWidth, 2.3), "Sendungsnummer wird beim Versand vergeben", 5,
                QColor(90, 90, 90));
}

void drawAddressAreaOutline(MediaCanvas& canvas) {
    const QRectF area = letter::addressArea;
    canvas.frame(area, 0.3, outlineRed);
    canvas.text(QRectF(area.right() - 40, area.top() - 3.3, 40, 3), "Adressbereich", 6, outlineRed,
                Qt::AlignRight | Qt::AlignBottom);
}
