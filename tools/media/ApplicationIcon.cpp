/*
 * Keeps the icon as four shape constants and turns them into two outputs: pixels painted through
 * QPainter, and the text of an SVG document. Both outputs take background, envelope, flap and
 * departure in that order, because a later shape covers an earlier one. Each output function names
 * the shapes itself, so a new shape has to be added to both.
 */
#include "ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor blue(0x1f, 0x4e, 0x8c);
const QColor orange(0xf2, 0x8c, 0x28);

// The shapes in drawing order, in units of a 256-unit square.
struct RoundedRect {
    QRectF rect;
    qreal radius;
    QColor fill;
};
struct Line {
    QPolygonF points;
    qreal width;
    QColor stroke;
};

const RoundedRect background{{8, 8, 240, 240}, 52, blue};
const RoundedRect envelope{{44, 76, 168, 112}, 10, Qt::white};
// The round caps reach half the stroke, 7 units, beyond the end points: 52 - 7 = 45 and 84 - 7 =
// 77 stay just inside the envelope's edges at 44 and 76.
const Line flap{QPolygonF{{QPointF(52, 84), QPointF(128, 142), QPointF(204, 84)}}, 14, blue};
const Line departure{QPolygonF{{QPointF(72, 212), QPointF(184, 212)}}, 12, orange};

QString svgColour(const QColor& colour) { return colour.name(QColor::HexRgb); }

QString svgPoints(const QPolygonF& points) {
    QStringList pairs;
    for (const QPointF& point : points) pairs << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    return pairs.join(u' ');
}

QString svgRect(const RoundedRect& shape) {
    return QStringLiteral(R"(  <rect x="%1" y="%2" width="%3" height="%4" rx="%5" fill="%6"/>)")
        .arg(shape.rect.x())
        .arg(shape.rect.y())
        .arg(shape.rect.width())
        .arg(shape.rect.height())
        .arg(shape.radius)
        .arg(svgColour(shape.fill));
}

QString svgLine(const Line& line) {
    // The two-string arg fills %1 and %2 in one pass; the next arg then takes the lowest marker
    // left, %3.
    return QStringLiteral(
               R"(  <polyline points="%1" fill="none" stroke="%2" stroke-width="%3" stroke-linecap="round" stroke-linejoin="round"/>)")
        .arg(svgPoints(line.points), svgColour(line.stroke))
        .arg(line.width);
}

void paint(QPainter& painter, const RoundedRect& shape) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(shape.fill);
    painter.drawRoundedRect(shape.rect, shape.radius, shape.radius);
}

void paint(QPainter& painter, const Line& line) {
    painter.setPen(QPen(line.stroke, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line.points);
}

}  // namespace

QImage drawApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the area outside the rounded square must be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 64 the factor is 0.25, so the 240-unit background becomes 60 pixels wide.
    painter.scale(size / 256.0, size / 256.0);
    paint(painter, background);
    paint(painter, envelope);
    paint(painter, flap);
    paint(painter, departure);
    return image;
}

QString applicationIconSvg() {
    return QStringList{
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)",
        svgRect(background),
        svgRect(envelope),
        svgLine(flap),
        svgLine(departure),
        "</svg>",
        "",
    }
        .join(u'\n');
}
