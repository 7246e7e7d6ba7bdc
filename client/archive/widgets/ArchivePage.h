#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct ArchiveSettings;

// The archive page of the application menu: a printed copy and a PDF copy of
// every letter after its upload. Its captions are text keys marked with "~",
// translated together with the main window.
class ArchivePage : public QWidget {
    Q_OBJECT
public:
    ArchivePage(QString settingsFile, QWidget* parent = nullptr);

    // Shows the stored settings. A stored printer that is not among the
    // printers, or none, clears the print check box and selects the default
    // printer; a stored archive folder that does not exist is cleared.
    void load(const QStringList& printers, const QString& defaultPrinter);
    // The handler of SaveArchivSettingsButton, also pressed when the
    // application menu closes. A checked PDF copy without an existing folder
    // is refused with a notice; false then, and nothing is written. A write
    // error is logged and given in writeError.
    bool save(QString* writeError = nullptr);
    // The settings as the controls show them; the upload reads them.
    ArchiveSettings settings() const;

private:
    void chooseDirectory();

    const QString settingsFile;
    QCheckBox* printArchivCheckBox;
    QComboBox* printerComboBox;
    QCheckBox* printColorCheckBox;
    QSpinBox* printNumCopiesSpinEdit;
    QComboBox* printQualityComboBox;
    QComboBox* printDuplexComboBox;
    QComboBox* printPaperComboBox;
    QCheckBox* saveArchivCheckBox;
    QLineEdit* saveArchivDirectoryEdit;
    QPushButton* saveArchivSettingsButton;
};
