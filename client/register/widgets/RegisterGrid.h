#pragma once

#include <QPixmap>
#include <QTreeView>

// The register grid VST: a flat list of uniform rows over the register model,
// with the background picture while it is empty, and the pointer and key
// events the register reacts to.
class RegisterGrid : public QTreeView {
    Q_OBJECT
public:
    explicit RegisterGrid(QWidget* parent = nullptr);

    // Sets the vertical scroll offset against the current rows (also right after a reload).
    void setScrollOffset(int offset);

signals:
    // The pointer moved over the rows: the cell under it (invalid for none)
    // and the pointer position in global coordinates.
    void pointerMoved(const QModelIndex& cell, QPoint globalPosition);
    // The pointer left the rows (to the header or anywhere else).
    void pointerLeft();
    void deleteKeyPressed();
    void upOrDownKeyReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QPixmap background;
};
