#include "client/ui/ProgressDialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      gauge(new QProgressBar(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gauge);
    gauge->setRange(0, 100);
    gauge->setTextVisible(false);
    setFixedSize(280, 20);
}

void ProgressDialog::showProgress(int maximum, const QString& text) {
    setWindowTitle(QString());
    gauge->setRange(0, maximum);
    gauge->setValue(0);
    setProgressText(text);
    if (QWidget* main = parentWidget()) move(main->geometry().center() - rect().center());
    show();
}

void ProgressDialog::setProgress(int value) { gauge->setValue(value); }

void ProgressDialog::setProgressText(const QString& text) {
    gauge->setFormat(text);
    gauge->setTextVisible(!text.isEmpty());
}

void ProgressDialog::hideProgress() { hide(); }

int ProgressDialog::value() const { return gauge->value(); }

QString ProgressDialog::progressText() const { return gauge->format(); }
