#include "client/intake/widgets/PendingJobsButton.h"

#include "client/base/Localisation.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int shift = 10;
constexpr int normalWidth = 200;
constexpr int wideWidth = 220;  // room for a three-digit count
constexpr int previewGap = 3;

}  // namespace

PendingJobsButton::PendingJobsButton(QPushButton& ShowFilesToProcessButton, QLabel& FundLabel,
                                     QPushButton& StartUploadButton, QPushButton& PreviewSkinButton)
    : ShowFilesToProcessButton(ShowFilesToProcessButton),
      FundLabel(FundLabel),
      StartUploadButton(StartUploadButton),
      PreviewSkinButton(PreviewSkinButton) {}

void PendingJobsButton::show(int jobCount) {
    ShowFilesToProcessButton.setText(
        Localisation::format("client_text_unprocessed_amount", {QString::number(jobCount)}));
    if (!ShowFilesToProcessButton.isHidden()) return;
    moveNeighbours(-shift);
    setWidths(jobCount < 100 ? normalWidth : wideWidth);
    ShowFilesToProcessButton.show();
}

void PendingJobsButton::hide() {
    if (ShowFilesToProcessButton.isHidden()) return;
    ShowFilesToProcessButton.hide();
    moveNeighbours(shift);
    setWidths(normalWidth);
}

void PendingJobsButton::setWidths(int width) {
    StartUploadButton.resize(width, StartUploadButton.height());
    ShowFilesToProcessButton.resize(width, ShowFilesToProcessButton.height());
    PreviewSkinButton.move(StartUploadButton.geometry().right() + 1 + previewGap, PreviewSkinButton.y());
}

void PendingJobsButton::moveNeighbours(int dy) {
    for (QWidget* widget : std::initializer_list<QWidget*>{&FundLabel, &StartUploadButton, &PreviewSkinButton})
        widget->move(widget->x(), widget->y() + dy);
}
