/*
 * Shows a floating frame that holds either a busy row or a picture, with one of the two hidden at
 * a time. It sits in no layout of its parent: showLoading places and opens it, showPicture later
 * swaps the content in place.
 */
#include "client/register/widgets/RecipientPanel.h"

#include "client/base/Localisation.h"
#include "client/ui/BusyIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

RecipientPanel::RecipientPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("RecipientPanel");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    recipientImage = new QLabel(this);
    recipientImage->setObjectName("RecipientImage");
    recipientLoadingPanel = new QWidget(this);
    recipientLoadingPanel->setObjectName("RecipientLoadingPanel");
    recipientLoadingPanel->setMinimumSize(240, 100);
    auto* loading = new QHBoxLayout(recipientLoadingPanel);
    loading->addStretch();
    loading->addWidget(new BusyIndicator(recipientLoadingPanel));
    loading->addWidget(new QLabel(Localisation::text("client_text_preview_loading"), recipientLoadingPanel));
    loading->addStretch();
    column->addWidget(recipientImage);
    column->addWidget(recipientLoadingPanel);
    hide();
}

void RecipientPanel::showLoading(const QPoint& topLeft) {
    recipientImage->clear();
    recipientImage->hide();
    recipientLoadingPanel->show();
    adjustSize();
    // Kept inside the parent, so that the rows at the bottom get a whole preview too.
    const QSize room = parentWidget()->size() - size();
    // With a parent of 900 x 500 and a panel of 250 x 110 the room is 650 x 390, so (700, 450)
    // becomes (650, 390). The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    move(std::clamp(topLeft.x(), 0, std::max(room.width(), 0)), std::clamp(topLeft.y(), 0, std::max(room.height(), 0)));
    show();
    raise();
}

// Does not show the panel itself, so a picture that arrives after the panel was hidden does not
// bring it back.
void RecipientPanel::showPicture(const QImage& picture) {
    recipientLoadingPanel->hide();
    recipientImage->setPixmap(QPixmap::fromImage(picture));
    recipientImage->show();
    adjustSize();
}

void RecipientPanel::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    emit pointerEntered();
}
