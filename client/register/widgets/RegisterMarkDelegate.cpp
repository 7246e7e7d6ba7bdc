/*
 * Adds the mark's picture to the option the base delegate has filled, so that the style paints and
 * measures it like an ordinary item decoration.
 */
#include "client/register/widgets/RegisterMarkDelegate.h"

#include "client/register/RegisterModel.h"
#include "client/register/widgets/RegisterImages.h"

#include <QGuiApplication>
#include <QWidget>

void RegisterMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant mark = index.data(RegisterModel::markRole);
    // A cell without a mark keeps the base delegate's option unchanged.
    if (!mark.isValid()) return;
    const qreal scale = option->widget ? option->widget->devicePixelRatioF() : qApp->devicePixelRatio();
    const QPixmap picture =
        registerImage(mark.value<RegisterModel::Mark>(), scale, option->palette.color(QPalette::Base));
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = QIcon(picture);
    // Logical size: at a ratio of 2 the 26 pixels still take up 13.
    option->decorationSize = picture.deviceIndependentSize().toSize();
}
