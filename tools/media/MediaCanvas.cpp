/*
 * Converts millimetres to device units by multiplying with one scale factor and passes the results
 * to the borrowed QPainter. The painter's own transform stays untouched, so fonts given in points
 * are not scaled a second time. Most drawing methods set the pen, brush or font they need and
 * leave it set, so code that paints directly must set its own.
 */
#include "MediaCanvas.h"

#include "DataMatrixSymbol.h"

#include <QFont>
#include <QPen>
#include <QTransform>

// Keeps a reference to the painter, which must outlive the canvas and be active already, as the
// render hints are set at once.
MediaCanvas::MediaCanvas(QPainter& painter, double unitsPerMillimetre) : paint(painter), scale(unitsPerMillimetre) {
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setRenderHint(QPainter::TextAntialiasing);
}

QRectF MediaCanvas::box(const QRectF& millimetres) const {
    return QRectF(point(millimetres.topLeft()), millimetres.size() * scale);
}

QPainterPath MediaCanvas::path(const QPainterPath& millimetres) const {
    return QTransform::fromScale(scale, scale).map(millimetres);
}

void MediaCanvas::fill(const QRectF& millimetres, const QColor& colour) { paint.fillRect(box(millimetres), colour); }

void MediaCanvas::fillRounded(const QRectF& millimetres, double radius, const QColor& colour) {
    QPainterPath rounded;
    rounded.addRoundedRect(millimetres, radius, radius);
    paint.fillPath(path(rounded), colour);
}

void MediaCanvas::frame(const QRectF& millimetres, double lineWidth, const QColor& colour) {
    // A 0.4 mm line is centred 0.2 mm inside the box and so covers the outer 0.4 mm of it.
    const double half = lineWidth / 2;
    QPen pen(colour, length(lineWidth));
    pen.setJoinStyle(Qt::MiterJoin);
    paint.setPen(pen);
    paint.setBrush(Qt::NoBrush);
    paint.drawRect(box(millimetres.adjusted(half, half, -half, -half)));
}

void MediaCanvas::line(QPointF from, QPointF to, double lineWidth, const QColor& colour, bool dashed) {
    QPen pen(colour, length(lineWidth));
    // A flat cap ends the line at its end points; Qt's default square cap would lengthen it by
    // half the width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    // A 0.25 mm line gets dashes of 1 mm and gaps of 0.75 mm.
    if (dashed) pen.setDashPattern({4, 3});  // in line widths
    paint.setPen(pen);
    paint.drawLine(point(from), point(to));
}

void MediaCanvas::text(const QRectF& millimetres, const QString& text, double points, const QColor& colour,
                       Qt::Alignment alignment, bool bold, const QString& family) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    paint.setFont(font);
    paint.setPen(colour);
    // Limits the clip to this text; without the restore, later drawing would be cut to this box.
    // The font and pen were set before the save and therefore remain.
    paint.save();
    paint.setClipRect(box(millimetres));
    paint.drawText(box(millimetres), int(alignment) | Qt::TextSingleLine, text);
    paint.restore();
}

void MediaCanvas::dataMatrix(const DataMatrixSymbol& symbol, QPointF topLeft, double moduleSize, int quietModules) {
    const double quiet = quietModules * moduleSize;
    const double side = symbol.size() * moduleSize;
    // Needed even with no quiet modules, because light modules are not painted and show this
    // white.
    fill(QRectF(topLeft - QPointF(quiet, quiet), QSizeF(side + 2 * quiet, side + 2 * quiet)), Qt::white);
    // All dark modules as one path: neighbours merge without seams between them.
    QPainterPath modules;
    // Should rounding make neighbouring squares overlap, the overlap stays filled; the default
    // odd-even rule would turn it into a hole.
    modules.setFillRule(Qt::WindingFill);
    for (int row = 0; row < symbol.size(); ++row)
        for (int column = 0; column < symbol.size(); ++column)
            if (symbol.isDark(column, row))
                modules.addRect(QRectF(topLeft + QPointF(column, row) * moduleSize, QSizeF(moduleSize, moduleSize)));
    paint.fillPath(path(modules), Qt::black);
}
