#pragma once

#include <QStyledItemDelegate>

#include <functional>

// The cancellation cell of the sent page: a push button "Auftrag löschen" that
// fills the cell while the mailing's order can still be cancelled; otherwise
// the cell's own text ("nicht gelöscht" or the cancellation time).
class CancelButtonDelegate : public QStyledItemDelegate {
public:
    CancelButtonDelegate(std::function<bool(const QModelIndex&)> showsButton, QObject* parent);

    // The button's caption.
    static QString caption();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<bool(const QModelIndex&)> showsButton;
};
