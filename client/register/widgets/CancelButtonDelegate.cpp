/*
 * Paints a table cell either as a push button or as its plain text, as the showsButton callback
 * decides anew at each painting.
 */
#include "client/register/widgets/CancelButtonDelegate.h"

#include <QApplication>
#include <QStyleOptionButton>

CancelButtonDelegate::CancelButtonDelegate(std::function<bool(const QModelIndex&)> showsButton, QObject* parent)
    : QStyledItemDelegate(parent), showsButton(std::move(showsButton)) {}

QString CancelButtonDelegate::caption() { return QStringLiteral("Auftrag löschen"); }

void CancelButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!showsButton(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The button is drawn, not created as a widget, so the delegate itself handles no click.
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = caption();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    // Without a widget in the option the application's style draws the button.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}
