#include "client/archive/widgets/ArchivePage.h"

#include "client/archive/ArchiveSettings.h"
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/ui/UserNotice.h"
#include "common/ProfileFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The items may be empty, as for the printers, which load fills in later.
QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

}  // namespace

ArchivePage::ArchivePage(QString settingsFile, QWidget* parent)
    : QWidget(parent), settingsFile(std::move(settingsFile)) {
    setObjectName("ArchivePage");
    auto* column = new QVBoxLayout(this);

    auto* printBox = new QGroupBox("~client_header_printer_options", this);
    auto* printForm = new QFormLayout(printBox);
    printArchivCheckBox = new QCheckBox("~client_label_copy", printBox);
    printArchivCheckBox->setObjectName("PrintArchivCheckBox");
    printForm->addRow(printArchivCheckBox);
    printerComboBox = comboBox("PrinterComboBox", {}, printBox);
    printForm->addRow("~client_label_printing_transfer", printerComboBox);
    printColorCheckBox = new QCheckBox("~client_label_bw", printBox);
    printColorCheckBox->setObjectName("PrintColorCheckBox");
    printForm->addRow(printColorCheckBox);
    printNumCopiesSpinEdit = new QSpinBox(printBox);
    printNumCopiesSpinEdit->setObjectName("PrintNumCopiesSpinEdit");
    printNumCopiesSpinEdit->setRange(1, 99);
    printForm->addRow("~client_label_copies", printNumCopiesSpinEdit);
    printQualityComboBox = comboBox("PrintQualityComboBox",
                                    {"~client_text_quality_best", "~client_text_quality_normal",
                                     "~client_text_quality_low", "~client_text_quality_layout"},
                                    printBox);
    printForm->addRow("~client_label_quality", printQualityComboBox);
    printDuplexComboBox =
        comboBox("PrintDuplexComboBox",
                 {"~client_text_no", "~client_text_duplex_vertical", "~client_text_duplex_horizontal"}, printBox);
    printForm->addRow("~client_label_duplex", printDuplexComboBox);
    printPaperComboBox = comboBox("PrintPaperComboBox", {"~client_text_no", "~client_text_yes"}, printBox);
    printForm->addRow("~client_label_print_stationery", printPaperComboBox);
    column->addWidget(printBox);

    auto* saveBox = new QGroupBox("~client_header_archive", this);
    auto* saveColumn = new QVBoxLayout(saveBox);
    saveArchivCheckBox = new QCheckBox("~client_label_save_pdf", saveBox);
    saveArchivCheckBox->setObjectName("SaveArchivCheckBox");
    saveColumn->addWidget(saveArchivCheckBox);
    auto* directoryRow = new QHBoxLayout;
    saveArchivDirectoryEdit = new QLineEdit(saveBox);
    saveArchivDirectoryEdit->setObjectName("SaveArchivDirectoryEdit");
    auto* chooseButton = new QPushButton("...", saveBox);
    chooseButton->setObjectName("SaveArchivDirectoryButton");
    directoryRow->addWidget(saveArchivDirectoryEdit, 1);
    directoryRow->addWidget(chooseButton);
    saveColumn->addLayout(directoryRow);
    column->addWidget(saveBox);

    saveArchivSettingsButton = new QPushButton("~client_button_save_settings", this);
    saveArchivSettingsButton->setObjectName("SaveArchivSettingsButton");
    // Hidden: the application menu has one save button for all its pages, and it writes this one too.
    saveArchivSettingsButton->hide();
    column->addWidget(saveArchivSettingsButton, 0, Qt::AlignLeft);
    column->addStretch();

    connect(chooseButton, &QPushButton::clicked, this, &ArchivePage::chooseDirectory);
    connect(saveArchivSettingsButton, &QPushButton::clicked, this, [this] { save(); });
}

void ArchivePage::load(const QStringList& printers, const QString& defaultPrinter) {
    const ArchiveSettings stored = ArchiveSettings::load(settingsFile);
    // Clearing first lets load run repeatedly without listing the printers twice.
    printerComboBox->clear();
    printerComboBox->addItems(printers);
    printArchivCheckBox->setChecked(stored.print);
    // An empty name and a name that is not in the list both give -1, so one test below handles
    // both.
    int printer = stored.printer.isEmpty() ? -1 : int(printers.indexOf(stored.printer));
    if (printer < 0) {
        // This must come after the stored value was set above. Left checked, copies would go to
        // the default printer although another one, or none, was stored.
        printArchivCheckBox->setChecked(false);
        printer = int(printers.indexOf(defaultPrinter));
    }
    // If the default printer is not in the list either, the index is still -1. That clears the
    // selection which addItems made, and settings() then gives an empty printer name.
    printerComboBox->setCurrentIndex(printer);
    printColorCheckBox->setChecked(stored.monochrome);
    printNumCopiesSpinEdit->setValue(stored.copies);
    printQualityComboBox->setCurrentIndex(stored.quality);
    printDuplexComboBox->setCurrentIndex(stored.duplexMode);
    printPaperComboBox->setCurrentIndex(stored.printPaper);
    // The test for empty is needed because QDir takes an empty path as the working directory,
    // which would count as an existing folder.
    const bool folderExists = !stored.directory.isEmpty() && QDir(stored.directory).exists();
    // The check box is cleared together with the folder, so the page does not open in a state that
    // save would refuse.
    saveArchivCheckBox->setChecked(stored.saveToDirectory && folderExists);
    saveArchivDirectoryEdit->setText(folderExists ? stored.directory : QString());
}

ArchiveSettings ArchivePage::settings() const {
    // Reads the controls at the moment of the call, so changes not yet saved are included. The
    // file is not touched.
    ArchiveSettings shown;
    shown.print = printArchivCheckBox->isChecked();
    shown.printer = printerComboBox->currentText();
    shown.monochrome = printColorCheckBox->isChecked();
    shown.copies = printNumCopiesSpinEdit->value();
    shown.quality = printQualityComboBox->currentIndex();
    shown.duplexMode = printDuplexComboBox->currentIndex();
    shown.printPaper = printPaperComboBox->currentIndex();
    shown.saveToDirectory = saveArchivCheckBox->isChecked();
    shown.directory = saveArchivDirectoryEdit->text();
    return shown;
}

bool ArchivePage::save(QString* writeError) {
    const QString directory = saveArchivDirectoryEdit->text();
    if (saveArchivCheckBox->isChecked() && (directory.isEmpty() || !QDir(directory).exists())) {
        showUserNotice(directory.isEmpty() ? Localisation::text("client_error_enter_location")
                                           : Localisation::format("client_error_nodir", {directory}));
        return false;
    }
    try {
        settings().save(settingsFile);
    } catch (const profile::WriteError& error) {
        Log::error(QString::fromUtf8(error.what()));
        if (writeError) *writeError = QString::fromUtf8(error.what());
    }
    return true;
}

void ArchivePage::chooseDirectory() {
    // The dialog starts in the folder now shown. Cancelling returns an empty string, which leaves
    // the field unchanged. A chosen folder is only shown until save writes it.
    const QString chosen = QFileDialog::getExistingDirectory(this, "Bitte gewünschten Speicherort wählen",
                                                             saveArchivDirectoryEdit->text());
    if (!chosen.isEmpty()) saveArchivDirectoryEdit->setText(chosen);
}
