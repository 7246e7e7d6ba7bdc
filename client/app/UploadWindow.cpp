/*
 * Provides the two small windows of a transfer: one with gauges and a cancel button, one that
 * counts down to a retry. The upload window neither sends nor stops anything itself; its owner
 * feeds it through letterBegins and requestProgress, and cancelRequested only passes on the user's
 * wish. The retry window runs on its own timer and ends accepted or rejected.
 */
#include "client/app/UploadWindow.h"

#include "client/base/Localisation.h"
#include "client/ui/TranslateWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

// Created without a parent, so that it stays enabled while the main window is disabled.
UploadWindow::UploadWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mainWindow(mainWindow) {
    setObjectName("Upload");
    setWindowTitle("~client_label_transfer_letter");
    resize(417, 117);
    auto* column = new QVBoxLayout(this);
    xOfYGauge = new QProgressBar(this);
    xOfYGauge->setObjectName("XofYGauge");
    xOfYGauge->setTextVisible(true);
    currentProgressGauge = new QProgressBar(this);
    currentProgressGauge->setObjectName("CurrentProgressGauge");
    auto* cancel = new QPushButton("~client_button_cancel", this);
    cancel->setObjectName("ChancelUploadButton");
    column->addWidget(xOfYGauge);
    column->addWidget(currentProgressGauge);
    column->addWidget(cancel, 0, Qt::AlignRight);
    translateWindow(this);
    currentProgressGauge->setFormat(Localisation::text("client_label_transfer_current") + " %p%");
    // The button takes the route of closing the window, so closeEvent handles both.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void UploadWindow::showForTransfer() {
    xOfYGauge->setFormat(QString());
    xOfYGauge->setValue(0);
    currentProgressGauge->setValue(0);
    const QRect main = mainWindow->geometry();
    // For a main window of 800 by 600 at the origin the centre is 399, 299, and a window of 417 by
    // 117 moves to 191, 181.
    move(main.center().x() - width() / 2, main.center().y() - 60 - height() / 2);
    show();
}

void UploadWindow::letterBegins(int number, int total) {
    xOfYGauge->setMaximum(total);
    xOfYGauge->setValue(number);
    xOfYGauge->setFormat(
        Localisation::format("client_label_transfer_letters", {QString::number(number), QString::number(total)}));
}

void UploadWindow::requestProgress(qint64 done, qint64 expected) {
    // Bytes can exceed the gauge's int range; per mille keeps the percentage right.
    currentProgressGauge->setMaximum(1000);
    // 300 of 1200 bytes give 250, shown as 25%. An expected size of 0 gives 0 instead of a
    // division by zero, and more bytes than expected stop at 1000.
    currentProgressGauge->setValue(expected > 0 ? int(std::min<qint64>(1000, done * 1000 / expected)) : 0);
    currentProgressGauge->repaint();
}

void UploadWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window in existence; it is only hidden and serves the next
    // transfer again.
    event->ignore();
    hide();
    mainWindow->raise();
    emit cancelRequested();
}

void UploadWindow::mousePressEvent(QMouseEvent* event) {
    // windowHandle is null until the native window exists.
    if (windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

RetryWindow::RetryWindow(int seconds, QWidget* mainWindow) : QDialog(mainWindow), remaining(seconds) {
    setObjectName("AutoRetryOnUploadError");
    setWindowTitle(QStringLiteral("Die Übertragung wurde unterbrochen"));
    auto* column = new QVBoxLayout(this);
    remainingTimeLabel = new QLabel(this);
    remainingTimeLabel->setObjectName("RemainingTimeLabel");
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName("RetryCancelButton");
    column->addWidget(remainingTimeLabel);
    column->addWidget(cancel, 0, Qt::AlignRight);
    updateCaptionTimer = new QTimer(this);
    updateCaptionTimer->setObjectName("UpdateCaptionTimer");
    updateCaptionTimer->setInterval(1000);
    connect(updateCaptionTimer, &QTimer::timeout, this, &RetryWindow::tick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    remainingTimeLabel->setText(QStringLiteral("Der Upload wird in %1 Sekunden erneut probiert").arg(remaining));
    updateCaptionTimer->start();
}

// Starting from 3, the ticks show 2, 1 and 0, and the third one accepts the dialog. The timer is
// stopped first, so no later tick counts below zero.
void RetryWindow::tick() {
    --remaining;
    remainingTimeLabel->setText(QStringLiteral("Der Upload wird in %1 Sekunden erneut probiert").arg(remaining));
    if (remaining < 1) {
        updateCaptionTimer->stop();
        accept();
    }
}
