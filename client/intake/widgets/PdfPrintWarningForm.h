#pragma once

#include <QDialog>

class QCheckBox;

// The notice shown before a print job that looks like a printed PDF file: PDF
// files read better when imported. Accepted = process it anyway, rejected = the
// user chose not to process it. It closes only through its two buttons.
class PdfPrintWarningForm : public QDialog {
    Q_OBJECT
public:
    PdfPrintWarningForm(const QString& velmoraIni, QWidget* parent = nullptr);

    // The "do not show again" box, which also holds for the rest of the session.
    bool noticeSwitchedOff() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void leave(int result);

    const QString velmoraIni;
    QCheckBox* disableWarningCheckBox;
};
