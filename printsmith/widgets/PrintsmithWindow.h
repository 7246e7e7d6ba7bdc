#pragma once

#include "common/FolderLayout.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
namespace platform {
class FolderWatch;
}

// The intervals of the window's timers in milliseconds. Tests shorten them.
struct WindowTiming {
    int stepMs = 50;             // each step of sliding, of the gauge and of growing
    int countdownTickMs = 1000;  // one second of the closing countdown
};

// printsmith's window (object name "MainForm"): it turns one claimed print job
// into a PDF file the user places with the save dialog. Hidden below the screen
// while the dialog is open, it slides in from the bottom right with a turning
// gauge during the conversion and then grows to show the buttons
// OpenPDFFileButton, OpenPDFPathButton and CloseButton with the countdown in
// Label3: after 20 seconds it ends by itself unless the mouse has entered it.
//
// Every way out (a button, the countdown, a cancelled dialog, a failure, the
// shutdown signal) emits ended(); the program then ends. One window handles
// exactly one job.
class PrintsmithWindow : public QWidget {
    Q_OBJECT
public:
    // job: the claimed job file; ghostscript: absolute path of the program.
    // Starts watching the program folder's res/ for the shutdown signal.
    PrintsmithWindow(const FolderLayout& layout, const QString& job, const QString& ghostscript,
                     WindowTiming timing = {});
    ~PrintsmithWindow() override;

    // Starts the work by pressing the hidden ProcessButton: asks for the
    // target, converts, deletes the job and shows the result. Returns when the
    // conversion has ended; the result window then lives on in the event loop.
    void start();

    // The shutdown signal: ends at once. A save dialog that is open gets no
    // conversion and the job stays claimed; a running conversion is completed.
    void shutDown();

    // The PDF file written, empty until the conversion succeeded.
    QString pdfFile() const { return createdPdf; }

signals:
    void ended();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void process();
    void deleteJob();
    void end();
    void slideIn();
    void turnGauge();
    void growToResult();
    void countDown();
    void setClientHeight(int height);
    // Moves the window into the bottom right corner of the work area.
    void alignWithWorkAreaBottom();
    // The left position that puts the window's frame at the screen's right edge;
    // the frame is known once the window has been shown.
    int leftAtRightEdge() const;
    // The window's top edge position reached when sliding stops.
    int restingTop() const;
    void openUrl(const QString& path);

    const FolderLayout layout;
    const QString job;
    const QString ghostscript;
    QString createdPdf;
    bool shuttingDown = false;
    bool hasEnded = false;
    int secondsLeft = 20;

    platform::FolderWatch* shutdownWatch;
    QProgressBar* gauge;
    QPushButton* openPdfFileButton;
    QPushButton* openPdfPathButton;
    QPushButton* closeButton;
    QPushButton* processButton;
    QLabel* countdownLabel;
    QTimer* positionTimer;
    QTimer* gaugeTimer;
    QTimer* afterPdfWasCreatedTimer;
    QTimer* closeWindowTimer;
};
