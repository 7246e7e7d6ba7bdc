#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class DataMatrixSymbol;

// A painter that takes positions and lengths in millimetres from the top-left
// corner of the page or picture. Font sizes stay in points: the paint device's
// resolution gives them their physical size.
class MediaCanvas {
public:
    MediaCanvas(QPainter& painter, double unitsPerMillimetre);

    QPainter& painter() { return paint; }
    double length(double millimetres) const { return millimetres * scale; }
    QPointF point(QPointF millimetres) const { return millimetres * scale; }
    QRectF box(const QRectF& millimetres) const;
    QPainterPath path(const QPainterPath& millimetres) const;

    void fill(const QRectF& millimetres, const QColor& colour);
    void fillRounded(const QRectF& millimetres, double radius, const QColor& colour);
    // A frame whose line lies inside the box, so that it never reaches beyond it.
    void frame(const QRectF& millimetres, double lineWidth, const QColor& colour);
    void line(QPointF from, QPointF to, double lineWidth, const QColor& colour, bool dashed = false);
    // One line of text in the box, cut off at its edges.
    void text(const QRectF& millimetres, const QString& text, double points, const QColor& colour,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false,
              const QString& family = QStringLiteral("DejaVu Sans"));
    // The symbol with its top-left module at topLeft, on a white quiet zone of
    // quietModules modules all around.
    void dataMatrix(const DataMatrixSymbol& symbol, QPointF topLeft, double moduleSize, int quietModules);

private:
    QPainter& paint;
    double scale;
};
