/*
 * Paints an envelope front in layers on a transparent image: the paper with the window cut out,
 * the line around the window, the franking mark and, for a letter abroad, the priority label.
 * Positions are millimetres from the picture's top-left corner and become pixels through the
 * MediaCanvas, so the layout stays the same at another resolution. The helpers arrange their
 * content inside the rectangle that the public function places.
 */
#include "EnvelopePictures.h"

#include "DataMatrixSymbol.h"
#include "MediaCanvas.h"

#include <QPainterPath>

#include <cmath>

namespace {

// The franking mark: a framed imprint with a franking code and its wording.
void drawFranking(MediaCanvas& canvas, const QRectF& mark, Destination destination) {
    const bool abroad = destination == Destination::Abroad;
    const QColor ink = abroad ? QColor(0, 60, 140) : QColor(170, 20, 30);
    canvas.fillRounded(mark, 1.5, Qt::white);
    canvas.frame(mark, 0.4, ink);
    const DataMatrixSymbol code(abroad ? "VELMORA-FRANKING-INT" : "VELMORA-FRANKING-DE");
    // Two pixels per module keep the code sharp in the picture.
    const double module = 2.0 / envelopePixelsPerMillimetre;
    // The side follows from the encoded text: 19 or 20 characters need 20 modules, so 20 * 0.5 mm
    // = 10 mm. A larger symbol would leave less width for the wording.
    const double side = code.size() * module;
    canvas.dataMatrix(code, mark.topLeft() + QPointF(2.5, (mark.height() - side) / 2), module, 0);
    const double wordsLeft = mark.left() + 2.5 + side + 2.5;
    const QRectF words(wordsLeft, mark.top() + 3, mark.right() - 1.5 - wordsLeft, mark.height() - 6);
    const double line = words.height() / 3;
    canvas.text(QRectF(words.left(), words.top(), words.width(), line), abroad ? "Port payé" : "Entgelt", 8, ink,
                Qt::AlignLeft | Qt::AlignVCenter, true);
    canvas.text(QRectF(words.left(), words.top() + line, words.width(), line), abroad ? "Deutschland" : "bezahlt", 8,
                ink, Qt::AlignLeft | Qt::AlignVCenter, !abroad);
    canvas.text(QRectF(words.left(), words.top() + 2 * line, words.width(), line), abroad ? "International" : "Inland",
                6, ink);
}

// The blue label that marks a letter abroad as priority mail.
void drawPriorityLabel(MediaCanvas& canvas, const QRectF& label) {
    canvas.fill(label, QColor(0, 90, 170));
    canvas.text(QRectF(label.left(), label.top() + 0.8, label.width(), label.height() * 0.55), "PRIORITY", 10,
                Qt::white, Qt::AlignCenter, true);
    canvas.text(QRectF(label.left(), label.top() + label.height() * 0.55, label.width(), label.height() * 0.4),
                "Prioritaire", 6.5, Qt::white, Qt::AlignCenter);
}

}  // namespace

QImage drawEnvelopePicture(Envelope envelope, Destination destination, int pixelsPerMillimetre) {
    const QSizeF paper = envelope::size(envelope);
    const int width = int(envelope::pictureWidth * pixelsPerMillimetre);
    const int height = int(std::lround(paper.height() * pixelsPerMillimetre));
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.setDotsPerMeterX(pixelsPerMillimetre * 1000);
    picture.setDotsPerMeterY(pixelsPerMillimetre * 1000);
    // A new QImage has uninitialised pixels, and what is not painted below, the window included,
    // must stay transparent.
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    MediaCanvas canvas(painter, pixelsPerMillimetre);
    // DL paper starts at (229 - 220) / 2 = 4.5 mm, C4 paper at 0. The window is already in picture
    // coordinates and must not be shifted by this.
    const QRectF body(QPointF((envelope::pictureWidth - paper.width()) / 2, 0), paper);
    const QRectF window = envelope::window(envelope);
    constexpr double windowRadius = 2;

    // The paper with the window cut out of it.
    QPainterPath front;
    front.addRect(body);
    QPainterPath hole;
    hole.addRoundedRect(window, windowRadius, windowRadius);
    painter.fillPath(canvas.path(front.subtracted(hole)), QColor(250, 249, 245));
    canvas.frame(body, 0.4, QColor(165, 165, 160));

    // A thin line around the window, on the paper just outside it.
    constexpr double windowLine = 0.3;
    painter.setPen(QPen(QColor(150, 150, 150), canvas.length(windowLine)));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path out by half its width, 0.15 mm, puts its
    // inner edge on the window's edge. The radius grows equally to keep the corners concentric.
    const double out = windowLine / 2;
    painter.drawRoundedRect(canvas.box(window.adjusted(-out, -out, out, out)), canvas.length(windowRadius + out),
                            canvas.length(windowRadius + out));

    // Placed from the paper's right edge, not the picture's: for DL the mark starts at 224.5 - 48
    // = 176.5 mm.
    const QRectF franking(body.right() - 8 - 40, body.top() + 8, 40, 20);
    drawFranking(canvas, franking, destination);
    if (destination == Destination::Abroad)
        drawPriorityLabel(canvas, QRectF(franking.left() - 4 - 32, body.top() + 8, 32, 11));
    return picture;
}
