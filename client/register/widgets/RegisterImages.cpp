/*
 * Paints the small mark pictures in code and hands them out by reference from a table that lives
 * until the program ends. Callers may therefore keep the reference.
 */
#include "client/register/widgets/RegisterImages.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// The coordinates below are laid out for 13 pixels, with 6.5 as the centre; another size would
// need them redrawn.
constexpr int size = 13;

QPixmap draw(RegisterModel::Mark mark) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Spans 1.5 to 11.5. The half pixels let the 1 pixel wide outline cover whole pixels instead
    // of blurring across two.
    const QRectF box(1.5, 1.5, size - 3, size - 3);
    switch (mark) {
        case RegisterModel::Mark::Off:
            painter.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1));
            painter.setBrush(Qt::white);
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
            // The wall reaches from 6.5, the lower edge of the roof, down to 12, where the door
            // drawn over it ends as well (8.5 + 3.5).
            painter.drawRect(QRectF(2.5, 6.5, 8, 5.5));
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(5.5, 8.5, 2, 3.5));
            break;
        }
        case RegisterModel::Mark::Abroad: {
            // A globe.
            painter.setPen(QPen(QColor(0x2e, 0x6d, 0xb4), 1));
            painter.setBrush(QColor(0xd6, 0xe6, 0xf7));
            painter.drawEllipse(box);
            // Without a brush the narrow inner ellipse stays an outline and does not paint over
            // the disc.
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(4.5, 1.5, 4, size - 3));
            painter.drawLine(QPointF(1.5, 6.5), QPointF(11.5, 6.5));
            break;
        }
    }
    return pixmap;
}

}  // namespace

const QPixmap& registerImage(RegisterModel::Mark mark) {
    // The index is the numeric value of the mark, so the order here must match the enum. A new
    // mark needs an entry here and a case in draw.
    static const std::array<QPixmap, 4> images{draw(RegisterModel::Mark::Off), draw(RegisterModel::Mark::On),
                                               draw(RegisterModel::Mark::Inland), draw(RegisterModel::Mark::Abroad)};
    return images[size_t(mark)];
}
