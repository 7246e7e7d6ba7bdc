#pragma once

#include <QWidget>

// A small turning ring of dots that shows work in progress (a preview being
// drawn). It turns only while shown; drawn by the widget itself, so it needs no
// picture file and follows the palette.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {32, 32}; }
    // The dot drawn brightest now, 0 to dotCount - 1; it moves on every step.
    int leadingDot() const { return leading; }

    static constexpr int dotCount = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int leading = 0;
    int timerId = 0;
};
