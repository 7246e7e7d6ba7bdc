/*
 * Paints the marks as vector shapes and keeps each finished pixmap in a table that lives as long
 * as the process. A request is looked up by mark, scale and base colour, and the drawing runs only
 * when that combination has not been asked for before. The table has no lock, so calls must not
 * come from several threads.
 */
#include "client/register/widgets/RegisterImages.h"

#include <QPainter>
#include <QPainterPath>

#include <QHash>

namespace {

constexpr int size = 13;

QPixmap draw(RegisterModel::Mark mark, qreal devicePixelRatio, const QColor& base) {
    // Drawn for the screen's pixels: sharp at any scale.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Set before the painter starts, so that the shapes below use logical units: at a ratio of 2
    // the pixmap has 26 x 26 pixels, yet the coordinates still run to 13.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content; transparent lets the cell's background show around the
    // shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half units centre a pen of width 1 on whole pixels: the box runs from 1.5 to 11.5, its
    // outline covers 1 to 2 and 11 to 12.
    const QRectF box(1.5, 1.5, size - 3, size - 3);
    switch (mark) {
        case RegisterModel::Mark::Off:
            painter.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1));
            // The box takes the colour of the grid's cells, light or dark.
            painter.setBrush(base);
            painter.drawRoundedRect(box, 2, 2);
            break;
        case RegisterModel::Mark::On: {
            painter.setPen(QPen(QColor(0x2e, 0x6d, 0xb4), 1));
            painter.setBrush(QColor(0x2e, 0x6d, 0xb4));
            painter.drawRoundedRect(box, 2, 2);
            QPainterPath tick;
            tick.moveTo(3.5, 6.5);
            tick.lineTo(5.5, 8.8);
            tick.lineTo(9.5, 4);
            painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
            break;
        }
        case RegisterModel::Mark::Inland: {
            // A house.
            const QColor colour(0x3a, 0x7d, 0x3a);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPolygon(QPolygonF({{6.5, 1}, {12.5, 6.5}, {0.5, 6.5}}));
            painter.drawRect(QRectF(2.5, 6.5, 8, 5.5));
            // The door is painted over the wall and shares its bottom edge at 12 (8.5 + 3.5 and
            // 6.5 + 5.5).
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(5.5, 8.5, 2, 3.5));
            break;
        }
        case RegisterModel::Mark::Abroad: {
            // A globe.
            painter.setPen(QPen(QColor(0x2e, 0x6d, 0xb4), 1));
            painter.setBrush(QColor(0xd6, 0xe6, 0xf7));
            painter.drawEllipse(box);
            painter.setBrush(Qt::NoBrush);
            // A meridian, centred on 6.5 like the equator drawn after it.
            painter.drawEllipse(QRectF(4.5, 1.5, 4, size - 3));
            painter.drawLine(QPointF(1.5, 6.5), QPointF(11.5, 6.5));
            break;
        }
    }
    return pixmap;
}

}  // namespace

QPixmap registerImage(RegisterModel::Mark mark, qreal devicePixelRatio, const QColor& base) {
    // Every cell of the grid asks at each paint: each picture is drawn once per scale and colour.
    static QHash<QString, QPixmap> drawn;
    // The colour is part of the key for all marks, although only the empty box is painted with it.
    const QString key = QStringLiteral("%1/%2/%3").arg(int(mark)).arg(devicePixelRatio).arg(base.rgba());
    auto found = drawn.constFind(key);
    if (found == drawn.constEnd()) found = drawn.insert(key, draw(mark, devicePixelRatio, base));
    return *found;
}
