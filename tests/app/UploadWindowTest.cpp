/*
 * Checks the two windows that accompany a transfer: the upload window with its gauges, and the
 * retry window with its countdown. The upload window is fed by direct calls and reports a cancel
 * as a signal. The retry window runs as a modal dialog, and its result code tells whether to try
 * again.
 */
#include "client/app/UploadWindow.h"
#include "client/base/Localisation.h"

#include "WidgetTestApplication.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

TEST(UploadWindowTest, GaugesFollowTheTransferAndClosingCancels) {
    Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv");
    Localisation::setLanguage("de");
    QWidget mainWindow;
    UploadWindow window(&mainWindow);
    QSignalSpy cancelled(&window, &UploadWindow::cancelRequested);
    window.showForTransfer();

    window.letterBegins(2, 3);
    // 500 of 2000 is a quarter, hence the 25% on the gauge of the current letter.
    window.requestProgress(500, 2000);
    EXPECT_EQ(window.findChild<QProgressBar*>("XofYGauge")->text(), "Brief 2 von 3");
    EXPECT_EQ(window.findChild<QProgressBar*>("CurrentProgressGauge")->text(), "Aktueller Brief: 25%");

    window.findChild<QPushButton*>("ChancelUploadButton")->click();
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_FALSE(window.isVisible());
}

// The countdown retries when it runs out; its button ends it without a retry.
TEST(UploadWindowTest, RetryWindowCountsDownOrIsCancelled) {
    QWidget mainWindow;
    {
        RetryWindow retry(2, &mainWindow);
        auto* timer = retry.findChild<QTimer*>("UpdateCaptionTimer");
        // Ticks every millisecond instead of waiting out the real countdown. No event loop runs
        // before exec(), so the label still shows the starting value of 2.
        timer->setInterval(1);
        EXPECT_EQ(retry.findChild<QLabel*>("RemainingTimeLabel")->text(),
                  "Der Upload wird in 2 Sekunden erneut probiert");
        EXPECT_EQ(retry.exec(), QDialog::Accepted);
    }
    RetryWindow retry(55, &mainWindow);
    // exec() blocks until the dialog closes, so the click is queued first and is delivered once
    // the dialog's own event loop runs. The 55 seconds keep the countdown from ending before it.
    QTimer::singleShot(0, retry.findChild<QPushButton*>("RetryCancelButton"), &QPushButton::click);
    EXPECT_EQ(retry.exec(), QDialog::Rejected);
}

}  // namespace
