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
    RecipientImage = new QLabel(this);
    RecipientImage->setObjectName("RecipientImage");
    RecipientLoadingPanel = new QLabel(this);
    RecipientLoadingPanel->setObjectName("RecipientLoadingPanel");
    RecipientLoadingPanel->setAlignment(Qt::AlignCenter);
    RecipientLoadingPanel->setMinimumSize(240, 100);
    const QString loadingPicture = platform::programFolder() + "media/loading.gif";
    if (QFile::exists(loadingPicture)) {
        auto* movie = new QMovie(loadingPicture, {}, RecipientLoadingPanel);
        RecipientLoadingPanel->setMovie(movie);
        movie->start();
    } else {
        RecipientLoadingPanel->setText(QStringLiteral("Vorschau wird geladen …"));
    }
    column->addWidget(RecipientImage);
    column->addWidget(RecipientLoadingPanel);
    hide();
}

void RecipientPanel::showLoading(const QPoint& topLeft) {
    RecipientImage->clear();
    RecipientImage->hide();
    RecipientLoadingPanel->show();
    adjustSize();
    // Kept inside the parent, so that the rows at the bottom get a whole preview too.
    const QSize room = parentWidget()->size() - size();
    move(std::clamp(topLeft.x(), 0, std::max(room.width(), 0)), std::clamp(topLeft.y(), 0, std::max(room.height(), 0)));
    show();
    raise();
}

void RecipientPanel::showPicture(const QImage& picture) {
    RecipientLoadingPanel->hide();
    RecipientImage->setPixmap(QPixmap::fromImage(picture));
    RecipientImage->show();
    adjustSize();
}

void RecipientPanel::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    emit pointerEntered();
}
