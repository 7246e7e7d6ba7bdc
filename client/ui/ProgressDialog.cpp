#include "client/ui/ProgressDialog.h"

#include "client/base/Localisation.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A gauge that shows its text as it is. QProgressBar puts the percentage,
// value and maximum in place of "%p", "%v" and "%m" of its text and knows no
// escape for them, so a file name or a translated text holding one would be
// shown changed; the text is kept as the bar's format but never read as one.
class TextGauge : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    QString text() const override { return format(); }
};

}  // namespace

ProgressDialog::ProgressDialog(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      gauge(new TextGauge(this)),
      cancelButton(new QPushButton(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(gauge);
    layout->addWidget(cancelButton);
    gauge->setRange(0, 100);
    gauge->setTextVisible(false);
    gauge->setFixedSize(280, 20);
    cancelButton->setObjectName("ProgressCancelButton");
    cancelButton->hide();
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        cancelButton->setEnabled(false);
        emit cancelRequested();
    });
}

void ProgressDialog::showProgress(int maximum, const QString& text) {
    setWindowTitle(QString());
    gauge->setRange(0, maximum);
    gauge->setValue(0);
    setProgressText(text);
    placeOverMainWindow();
    show();
}

void ProgressDialog::setProgress(int value) { gauge->setValue(value); }

void ProgressDialog::setProgressText(const QString& text) {
    gauge->setFormat(text);
    gauge->setTextVisible(!text.isEmpty());
}

void ProgressDialog::offerCancel() {
    cancelButton->setText(Localisation::text("client_button_cancel"));
    cancelButton->setEnabled(true);
    cancelButton->show();
    placeOverMainWindow();
}

void ProgressDialog::hideProgress() {
    hide();
    cancelButton->hide();
}

void ProgressDialog::placeOverMainWindow() {
    layout()->activate();  // the size follows the Cancel button at once
    if (QWidget* main = parentWidget()) move(main->geometry().center() - rect().center());
}

int ProgressDialog::value() const { return gauge->value(); }

QString ProgressDialog::progressText() const { return gauge->format(); }
