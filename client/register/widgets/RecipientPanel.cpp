#include "client/register/widgets/RecipientPanel.h"

#include "platform/KnownFolders.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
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
    recipientLoadingPanel = new QLabel(this);
    recipientLoadingPanel->setObjectName("RecipientLoadingPanel");
    recipientLoadingPanel->setAlignment(Qt::AlignCenter);
    recipientLoadingPanel->setMinimumSize(240, 100);
    const QString loadingPicture = platform::programFolder() + "media/loading.gif";
    if (QFile::exists(loadingPicture)) {
        auto* movie = new QMovie(loadingPicture, {}, recipientLoadingPanel);
        recipientLoadingPanel->setMovie(movie);
        movie->start();
    } else {
        recipientLoadingPanel->setText(QStringLiteral("Vorschau wird geladen …"));
    }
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
    move(std::clamp(topLeft.x(), 0, std::max(room.width(), 0)), std::clamp(topLeft.y(), 0, std::max(room.height(), 0)));
    show();
    raise();
}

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
