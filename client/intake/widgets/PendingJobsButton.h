#pragma once

class QLabel;
class QPushButton;

// The main window's button that reopens the recognition wizard while intake
// jobs are pending, and the room it takes at the lower left: when it appears,
// the balance line and the transfer and preview buttons move up and the
// transfer button widens with the button for 100 jobs or more.
class PendingJobsButton {
public:
    PendingJobsButton(QPushButton& showFilesToProcessButton, QLabel& fundLabel, QPushButton& startUploadButton,
                      QPushButton& previewSkinButton);

    void show(int jobCount);
    void hide();

private:
    void moveNeighbours(int dy);
    void setWidths(int width);

    QPushButton& showFilesToProcessButton;
    QLabel& fundLabel;
    QPushButton& startUploadButton;
    QPushButton& previewSkinButton;
};
