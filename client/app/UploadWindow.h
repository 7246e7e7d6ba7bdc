#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QTimer;

class QProgressBar;

// The small window of a transfer: how many letters are done and how far the
// request of the current one has come, and the button that cancels.
class UploadWindow : public QWidget {
    Q_OBJECT
public:
    explicit UploadWindow(QWidget* mainWindow);

    // Centred on the main window, 60 pixels above its middle; both gauges at 0.
    void showForTransfer();
    void letterBegins(int number, int total);
    void requestProgress(qint64 done, qint64 expected);

signals:
    // The cancel button or closing the window.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* mainWindow;
    QProgressBar* xOfYGauge;
    QProgressBar* currentProgressGauge;
};

// The pause before an automatic retry of a failed transfer: counts the seconds
// down and is accepted when they have run out, rejected by its button.
class RetryWindow : public QDialog {
    Q_OBJECT
public:
    RetryWindow(int seconds, QWidget* mainWindow);

private:
    void tick();

    QLabel* remainingTimeLabel;
    QTimer* updateCaptionTimer;
    int remaining;
};
