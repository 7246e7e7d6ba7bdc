/*
 * Sets up a read-only, single-selection tree view as a flat list and turns raw pointer and key
 * events into signals. The base class handles pointer moves and key releases first, so receivers
 * find the view already updated. Sorting is not done here: the header only shows the indicator and
 * reports clicks.
 */
#include "client/register/widgets/RegisterGrid.h"

#include "platform/KnownFolders.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The background picture is laid out for this size and centred on it.
constexpr int backgroundWidth = 1010;
constexpr int backgroundHeight = 375;

}  // namespace

RegisterGrid::RegisterGrid(QWidget* parent)
    : QTreeView(parent), background(platform::programFolder() + "res/background.png") {
    setObjectName("VST");
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(13, 13));
    // Without tracking, moves would arrive only while a mouse button is held.
    setMouseTracking(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void RegisterGrid::setScrollOffset(int offset) {
    // After a reload the layout is still pending and the scroll bar has its old range, which would
    // cut the offset short.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(offset);
}

void RegisterGrid::paintEvent(QPaintEvent* event) {
    // The inner block ends the painter before the base class opens its own on the same viewport. A
    // viewport of 1210 x 575 puts the picture at (100, 100); one narrower than the picture gives a
    // negative offset and crops both sides alike.
    if (model() && model()->rowCount() == 0 && !background.isNull()) {
        QPainter painter(viewport());
        painter.drawPixmap((viewport()->width() - backgroundWidth) / 2, (viewport()->height() - backgroundHeight) / 2,
                           background);
    }
    QTreeView::paintEvent(event);
}

void RegisterGrid::mouseMoveEvent(QMouseEvent* event) {
    QTreeView::mouseMoveEvent(event);
    emit pointerMoved(indexAt(event->position().toPoint()), event->globalPosition().toPoint());
}

bool RegisterGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) emit pointerLeft();
    return QTreeView::viewportEvent(event);
}

void RegisterGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Both keys end here and do not reach the tree view.
        emit deleteKeyPressed();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void RegisterGrid::keyReleaseEvent(QKeyEvent* event) {
    QTreeView::keyReleaseEvent(event);
    // A held key sends repeated releases; skipping those gives one signal when the key is really
    // let go.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat())
        emit upOrDownKeyReleased();
}
