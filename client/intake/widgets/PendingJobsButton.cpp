/*
 * Shows or hides the pending-jobs button and shifts its neighbours to make room or take it back.
 * The button's own hidden state records whether the shift is in effect, so nothing else should
 * show or hide it.
 */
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

PendingJobsButton::PendingJobsButton(QPushButton& showFilesToProcessButton, QLabel& fundLabel,
                                     QPushButton& startUploadButton, QPushButton& previewSkinButton)
    : showFilesToProcessButton(showFilesToProcessButton),
      fundLabel(fundLabel),
      startUploadButton(startUploadButton),
      previewSkinButton(previewSkinButton) {}

void PendingJobsButton::show(int jobCount) {
    showFilesToProcessButton.setText(
        Localisation::format("client_text_unprocessed_amount", {QString::number(jobCount)}));
    // Already shown means already shifted; a second pass would move the neighbours another 10
    // pixels up. isHidden() does not depend on whether the main window itself is visible.
    if (!showFilesToProcessButton.isHidden()) return;
    moveNeighbours(-shift);
    // 99 jobs give a width of 200, 100 jobs give 220.
    setWidths(jobCount < 100 ? normalWidth : wideWidth);
    showFilesToProcessButton.show();
}

void PendingJobsButton::hide() {
    if (showFilesToProcessButton.isHidden()) return;
    showFilesToProcessButton.hide();
    moveNeighbours(shift);
    setWidths(normalWidth);
}

void PendingJobsButton::setWidths(int width) {
    startUploadButton.resize(width, startUploadButton.height());
    showFilesToProcessButton.resize(width, showFilesToProcessButton.height());
    // right() is x + width - 1, hence the 1: at x 20 and width 200 it is 219, which puts the
    // preview button at 223, three pixels after the edge.
    previewSkinButton.move(startUploadButton.geometry().right() + 1 + previewGap, previewSkinButton.y());
}

void PendingJobsButton::moveNeighbours(int dy) {
    for (QWidget* widget : std::initializer_list<QWidget*>{&fundLabel, &startUploadButton, &previewSkinButton})
        widget->move(widget->x(), widget->y() + dy);
}
