#pragma once

#include <QStyledItemDelegate>

// Draws a cell of the register grid with the picture of its mark (the model's
// markRole) in front of its text.
class RegisterMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
