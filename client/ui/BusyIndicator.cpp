/*
 * Draws a ring of dots whose highlight travels round while the widget is visible. Showing starts a
 * timer, each tick moves the leading dot on by one and requests a repaint, and hiding stops it.
 */
#include "client/ui/BusyIndicator.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int stepMs = 90;

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName("BusyIndicator");
    setFixedSize(sizeHint());
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = qMin(width(), height()) / 2.0;
    const qreal dotRadius = radius / 5.0;
    QColor colour = palette().color(QPalette::Highlight);
    for (int dot = 0; dot < dotCount; ++dot) {
        // The leading dot is opaque; those behind it fade out.
        const int behind = (leading - dot + dotCount) % dotCount;
        // Opacity falls evenly from 1.0 at the leading dot to 0.2 at the one furthest behind.
        colour.setAlphaF(1.0 - 0.8 * behind / (dotCount - 1));
        painter.setBrush(colour);
        // Subtracting a quarter turn puts dot 0 at the top; y grows downwards, so higher numbers
        // run clockwise.
        const qreal angle = 2 * M_PI * dot / dotCount - M_PI / 2;
        const QPointF at = centre + (radius - dotRadius) * QPointF(qCos(angle), qSin(angle));
        painter.drawEllipse(at, dotRadius, dotRadius);
    }
}

void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A timerId of 0 means no timer, so a repeated show event cannot start a second one.
    if (!timerId) timerId = startTimer(stepMs);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (timerId) killTimer(timerId);
    timerId = 0;
}

void BusyIndicator::timerEvent(QTimerEvent*) {
    leading = (leading + 1) % dotCount;
    update();
}
