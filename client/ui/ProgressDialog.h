#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

// The shared progress dialog of long operations: a small always-on-top window
// holding a gauge that may show a text, and a Cancel button for operations
// that can be cancelled. It is shown without taking the keyboard focus.
class ProgressDialog : public QWidget {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* mainWindow);

    // Value 0 of `maximum`, the text shown on the gauge as it is ("%p" and
    // the like are no placeholders); callers let pending window messages run
    // afterwards so that it is drawn at once.
    void showProgress(int maximum, const QString& text);
    void setProgress(int value);
    void setProgressText(const QString& text);
    // Shows the Cancel button (object name "ProgressCancelButton") until
    // hideProgress(); pressed, it emits cancelRequested once and greys out.
    void offerCancel();
    void hideProgress();

    int value() const;
    QString progressText() const;

signals:
    void cancelRequested();

private:
    void placeOverMainWindow();

    QProgressBar* gauge;
    QPushButton* cancelButton;
};
