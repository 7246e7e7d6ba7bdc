#include "client/ui/ProgressDialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

TCustomProgressDialogForm::TCustomProgressDialogForm(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      CustomProgressDialogGauge(new QProgressBar(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CustomProgressDialogGauge);
    CustomProgressDialogGauge->setRange(0, 100);
    CustomProgressDialogGauge->setTextVisible(false);
    setFixedSize(280, 20);
}

void TCustomProgressDialogForm::showProgress(int maximum, const QString& text) {
    setWindowTitle(QString());
    CustomProgressDialogGauge->setRange(0, maximum);
    CustomProgressDialogGauge->setValue(0);
    setProgressText(text);
    if (QWidget* main = parentWidget()) move(main->geometry().center() - rect().center());
    show();
}

void TCustomProgressDialogForm::setProgress(int value) {
    CustomProgressDialogGauge->setValue(value);
}

void TCustomProgressDialogForm::setProgressText(const QString& text) {
    CustomProgressDialogGauge->setFormat(text);
    CustomProgressDialogGauge->setTextVisible(!text.isEmpty());
}

void TCustomProgressDialogForm::hideProgress() {
    hide();
}

int TCustomProgressDialogForm::value() const {
    return CustomProgressDialogGauge->value();
}

QString TCustomProgressDialogForm::progressText() const {
    return CustomProgressDialogGauge->format();
}
