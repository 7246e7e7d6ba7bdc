/*
 * Draws a payment form in the bottom part of a letter page: a narrow receipt on the left and the
 * transfer form on the right, with dashed perforation lines over both. Two helpers draw the
 * labelled fields, one divided into character cells and one as a plain box, while the part
 * functions move a running y position down from field to field. One flag selects the wording, the
 * colours and the account fields, and the rest of the layout is common to both forms. Backgrounds
 * come before fields, because the fields are white areas painted over the tint.
 */
#include "PaymentForms.h"

#include "LetterGeometry.h"
#include "MediaCanvas.h"

#include <QString>

namespace {

// About 4.23 mm, so a full row of 27 cells is 114.3 mm wide.
constexpr double cellWidth = 25.4 / 6;  // one character at 6 characters per inch
constexpr double cellHeight = 5.3;
constexpr double labelPoints = 5;

// Ink serves for text, frames and the badge; tint is the background on which the white fields
// stand out.
struct FormColours {
    QColor ink;
    QColor tint;
};

// A label line with a row of white character cells below it; y is the label's top.
void cellField(MediaCanvas& canvas, const FormColours& colours, const QString& label, double x, double y, int cells) {
    // The label's box is 40 mm wider than the row, since text is cut at its box and a label may be
    // longer than a short row of cells.
    canvas.text(QRectF(x, y, cells * cellWidth + 40, 2.4), label, labelPoints, colours.ink);
    const QRectF row(x, y + 2.6, cells * cellWidth, cellHeight);
    canvas.fill(row, Qt::white);
    canvas.frame(row, 0.2, colours.ink);
    // The frame already draws the two outer edges, so 27 cells need 26 dividers: short ticks that
    // rise 1.6 mm from the row's bottom.
    for (int i = 1; i < cells; ++i)
        canvas.line(QPointF(x + i * cellWidth, row.bottom() - 1.6), QPointF(x + i * cellWidth, row.bottom()), 0.15,
                    colours.ink);
}

// A label line with a white box below it; y is the label's top.
void boxField(MediaCanvas& canvas, const FormColours& colours, const QString& label, const QRectF& box) {
    // The given rectangle is the white box alone; the label takes the 2.6 mm above it, which
    // callers have to add to their own y position.
    canvas.text(QRectF(box.left(), box.top() - 2.6, box.width(), 2.4), label, labelPoints, colours.ink);
    canvas.fill(box, Qt::white);
    canvas.frame(box, 0.2, colours.ink);
}

void drawReceipt(MediaCanvas& canvas, const FormColours& colours, bool sepa, const QRectF& part) {
    canvas.fill(part, colours.tint);
    const double x = part.left() + 4;
    const double width = part.width() - 8;
    canvas.text(QRectF(x, part.top() + 3.5, width, 3), "Beleg/Quittung für den", 6.5, colours.ink,
                Qt::AlignLeft | Qt::AlignVCenter, true);
    canvas.text(QRectF(x, part.top() + 6.5, width, 3), "Kontoinhaber/Zahler", 6.5, colours.ink,
                Qt::AlignLeft | Qt::AlignVCenter, true);

    // Both forms have the same fields with the same heights and differ only in labels, so what
    // follows below starts at the same y for either.
    const struct {
        QString label;
        double height;
    } fields[] = {
        {sepa ? "IBAN des Kontoinhabers" : "Konto-Nr. des Kontoinhabers", 6},
        {sepa ? "Zahlungsempfänger" : "Empfänger", 6},
        {sepa ? "IBAN des Zahlungsempfängers" : "Konto-Nr. / Bankleitzahl des Empfängers", 6},
        {"Verwendungszweck", 11},
    };
    double y = part.top() + 13;
    for (const auto& field : fields) {
        boxField(canvas, colours, field.label, QRectF(x, y + 2.6, width, field.height));
        // One step is label space, box and gap: 2.6 + 6 + 1.2 = 9.8 mm for the lower boxes and
        // 14.8 mm for the 11 mm one. After the four fields y is 13 + 3 * 9.8 + 14.8 = 57.2 mm
        // below the part's top.
        y += 2.6 + field.height + 1.2;
    }
    // Two boxes with a 3 mm gap fill the width: (53 - 3) / 2 = 25 mm each.
    const double half = (width - 3) / 2;
    boxField(canvas, colours, "Datum", QRectF(x, y + 2.6, half, 6));
    boxField(canvas, colours, "EUR", QRectF(x + half + 3, y + 2.6, half, 6));
    y += 2.6 + 6 + 1.2;
    // The last box ends 67 + 2.6 + 14 = 83.6 mm below the top, within the 99 mm of the form.
    boxField(canvas, colours, "Quittung des Kreditinstituts bei Bareinzahlung", QRectF(x, y + 2.6, width, 14));
}

void drawTransferForm(MediaCanvas& canvas, const FormColours& colours, bool sepa, const QRectF& part) {
    canvas.fill(part, colours.tint);
    const double x = part.left() + 4;
    // The right end of the 27-cell rows also serves as the right edge of the bank's field and the
    // signature line.
    const double fullRow = 27 * cellWidth;

    // Heading: the form's name, the bank's field and a badge in the right column.
    canvas.text(QRectF(x, part.top() + 3.2, 60, 4.5), sepa ? "SEPA-Überweisung/Zahlschein" : "Überweisung/Zahlschein",
                9, colours.ink, Qt::AlignLeft | Qt::AlignVCenter, true);
    // Starts at the sixteenth cell, in line with the amount field further down.
    const double bankLeft = x + 15 * cellWidth;
    boxField(canvas, colours, "Name und Sitz des überweisenden Kreditinstituts",
             QRectF(bankLeft, part.top() + 5.6, x + fullRow - bankLeft, 4.6));
    // The badge takes what is left beside the rows: with the part running from 61 to 210 mm, it
    // reaches from 182.3 to 206 mm.
    const QRectF badge(x + fullRow + 3, part.top() + 4, part.right() - 4 - (x + fullRow + 3), 10);
    canvas.fillRounded(badge, 1.5, colours.ink);
    canvas.text(badge, sepa ? "SEPA" : "EUR", 13, Qt::white, Qt::AlignCenter, true);

    double y = part.top() + 12;
    // A cell field is 2.6 + 5.3 = 7.9 mm high, so this step leaves 0.5 mm between one field and
    // the next label. Greater label or cell heights need a greater pitch.
    constexpr double pitch = 8.4;
    cellField(canvas, colours, "Angaben zum Zahlungsempfänger: Name, Vorname/Firma (max. 27 Stellen)", x, y, 27);
    y += pitch;
    // Both branches fill two rows and advance y once between them; the step after the branches
    // moves past the second row. Keeping this equal holds the fields below at the same height on
    // both forms.
    if (sepa) {
        cellField(canvas, colours, "IBAN", x, y, 22);
        y += pitch;
        cellField(canvas, colours, "BIC des Kreditinstituts/Zahlungsdienstleisters (8 oder 11 Stellen)", x, y, 11);
    } else {
        cellField(canvas, colours, "Konto-Nr. des Empfängers", x, y, 10);
        // Shares the row with the 10-cell account number: starting at cell 13 leaves a gap of 3
        // cells, and 13 + 8 = 21 cells stay within the 27.
        cellField(canvas, colours, "Bankleitzahl", x + 13 * cellWidth, y, 8);
        y += pitch;
        cellField(canvas, colours, "Kreditinstitut des Empfängers", x, y, 27);
    }
    y += pitch;
    // 15 cells to the left plus the 12 cells of the amount make 27, so the field ends flush with
    // the full rows. The currency text stands in the free space before it, 2 mm from the first
    // cell.
    const double amountLeft = x + 15 * cellWidth;
    canvas.text(QRectF(amountLeft - 12, y + 2.6, 10, cellHeight), "EUR", 8, colours.ink,
                Qt::AlignRight | Qt::AlignVCenter, true);
    cellField(canvas, colours, "Betrag: Euro, Cent", amountLeft, y, 12);
    y += pitch;
    cellField(canvas, colours, "Kunden-Referenznummer - Verwendungszweck, ggf. Name und Anschrift des Zahlers", x, y,
              27);
    y += pitch;
    cellField(canvas, colours, "noch Verwendungszweck (insgesamt max. 2 Zeilen à 27 Stellen)", x, y, 27);
    y += pitch;
    cellField(canvas, colours, "Angaben zum Kontoinhaber/Zahler: Name, Vorname/Firma, Ort (max. 27 Stellen)", x, y, 27);
    y += pitch;
    if (sepa)
        cellField(canvas, colours, "IBAN", x, y, 22);
    else
        cellField(canvas, colours, "Konto-Nr. des Kontoinhabers", x, y, 10);

    // Date and signature lines at the foot.
    const double signatureLine = part.bottom() - 8;
    canvas.line(QPointF(x, signatureLine), QPointF(x + 35, signatureLine), 0.2, colours.ink);
    canvas.text(QRectF(x, signatureLine + 0.5, 35, 2.4), "Datum", labelPoints, colours.ink);
    canvas.line(QPointF(x + 40, signatureLine), QPointF(x + fullRow, signatureLine), 0.2, colours.ink);
    canvas.text(QRectF(x + 40, signatureLine + 0.5, 60, 2.4), "Unterschrift(en)", labelPoints, colours.ink);
}

}  // namespace

void drawPaymentForm(MediaCanvas& canvas, PaymentForm form) {
    const bool sepa = form == PaymentForm::Sepa;
    const FormColours colours = sepa ? FormColours{QColor(0, 61, 140), QColor(224, 234, 248)}
                                     : FormColours{QColor(190, 30, 45), QColor(251, 226, 226)};
    const QRectF area = letter::paymentFormArea;
    // The transfer form gets the remaining 210 - 61 = 149 mm; a wider receipt would narrow the
    // badge, as the cell rows keep their width.
    constexpr double receiptWidth = 61;
    canvas.fill(area, Qt::white);
    drawReceipt(canvas, colours, sepa, QRectF(area.topLeft(), QSizeF(receiptWidth, area.height())));
    drawTransferForm(canvas, colours, sepa,
                     QRectF(area.left() + receiptWidth, area.top(), area.width() - receiptWidth, area.height()));

    // Perforation along the top of the form (inside it) and between receipt and form.
    const QColor perforation(120, 120, 120);
    // The line is 0.25 mm wide, so a centre 0.2 mm below the edge keeps it from 198.075 to 198.325
    // mm, inside the area that starts at 198. It is drawn last because the tints would cover it.
    const double top = area.top() + 0.2;
    canvas.line(QPointF(area.left(), top), QPointF(area.right(), top), 0.25, perforation, true);
    canvas.line(QPointF(area.left() + receiptWidth, top), QPointF(area.left() + receiptWidth, area.bottom()), 0.25,
                perforation, true);
}
