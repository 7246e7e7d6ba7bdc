#pragma once

#include <QWidget>

class QProgressBar;

// The shared progress dialog of long operations: a small always-on-top window
// holding only a gauge that may show a text. It is shown without taking the
// keyboard focus.
class ProgressDialog : public QWidget {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* mainWindow);

    // Value 0 of `maximum`, the text shown on the gauge; callers let pending
    // window messages run afterwards so that it is drawn at once.
    void showProgress(int maximum, const QString& text);
    void setProgress(int value);
    void setProgressText(const QString& text);
    void hideProgress();

    int value() const;
    QString progressText() const;

private:
    QProgressBar* gauge;
};
