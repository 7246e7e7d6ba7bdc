#include "client/ui/PlainMessageBox.h"

#include <QAbstractButton>

void removeButtonPictures(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
}
