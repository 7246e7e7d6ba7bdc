/*
 * Shows a fixed German notice with two buttons and returns the pressed one as the dialog result.
 * Both buttons go through leave(), which first stores a ticked check box in the ini file and then
 * ends the dialog with done(). The key and close event overrides shut off the usual other ways
 * out, so that the result stands for a deliberate choice.
 */
#include "client/intake/widgets/PdfPrintWarningForm.h"

#include "client/ui/TranslateWindow.h"
#include "common/ProfileFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const noticeText =
    "Dieser Vorgang wurde scheinbar an diese Software übergeben, indem eine PDF-Datei über den virtuellen Drucker "
    "\"gedruckt\" wurde.\n"
    "Bitte übergeben Sie PDF-Dateien nicht über den Drucker, sondern nutzen die Importfunktion.\n"
    "Wird eine PDF-Datei über den Drucker übergeben, kann dies bei bestimmten Schriftarten dazu führen, dass die "
    "Empfängeradresse nicht korrekt ausgelesen werden kann.\n"
    "Hierbei handelt es sich um ein grundsätzliches Verhalten von PDF-Dateien, das nicht nur für diese Software gilt, "
    "sondern für jede Software die PDF-Dateien auf diese Art verarbeitet.\n\n"
    "Sie können PDF-Dateien importieren indem Sie auf den Button \"PDF-Dateien importieren\" klicken oder PDF-Dateien "
    "per Drag & Drop auf diese Software ziehen.\n"
    "Alternativ können Sie auch einen Rechtsklick auf PDF-Dateien ausführen und den Import-Eintrag im Kontextmenü des "
    "Windows-Explorers auswählen.";

}  // namespace

// These hints give the dialog a title bar without a close button.
PdfPrintWarningForm::PdfPrintWarningForm(const QString& velmoraIni, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), velmoraIni(velmoraIni) {
    setObjectName("PdfPrintWarningForm");
    setWindowTitle("PDF-Dateien bitte über die Importfunktion übergeben");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromUtf8(noticeText), this);
    text->setObjectName("PdfPrintWarningLabel");
    text->setWordWrap(true);
    // Set to plain text so that the line breaks hold and the label does not guess at markup.
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    disableWarningCheckBox = new QCheckBox("~client_text_no_message_again", this);
    disableWarningCheckBox->setObjectName("DisablePdfPrintWarningCheckRadioBox");
    column->addWidget(disableWarningCheckBox);
    auto* buttons = new QHBoxLayout;
    auto* abortButton = new QPushButton("Verarbeitung des PDF-Drucks abbrechen", this);
    abortButton->setObjectName("AbortPdfPrintButton");
    auto* processButton = new QPushButton("Den PDF-Druck trotzdem verarbeiten", this);
    processButton->setObjectName("ProcessPdfPrintButton");
    buttons->addWidget(abortButton);
    buttons->addWidget(processButton);
    column->addLayout(buttons);
    connect(abortButton, &QPushButton::clicked, this, [this] { leave(QDialog::Rejected); });
    connect(processButton, &QPushButton::clicked, this, [this] { leave(QDialog::Accepted); });
    // Only the check box caption carries a text key; the title, the notice and both buttons are
    // literal German.
    translateWindow(this);
    // The wrapped notice grows taller as the dialog gets narrower, so a minimum width limits its
    // height.
    setMinimumWidth(560);
}

bool PdfPrintWarningForm::noticeSwitchedOff() const { return disableWarningCheckBox->isChecked(); }

// A ticked box counts with either button, so aborting the job can switch off the notice too.
void PdfPrintWarningForm::leave(int result) {
    if (noticeSwitchedOff()) {
        try {
            profile::writeBool(velmoraIni, "noticed", "pdfprintwarning", true);
        } catch (const profile::WriteError&) {
            // Not fatal: the notice comes again at the next start.
        }
    }
    // done() sets the result and hides the dialog without sending a close event, so the refusal in
    // closeEvent does not hold it open.
    done(result);
}

// Other keys keep QDialog's handling, so Enter can still press the default button.
void PdfPrintWarningForm::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog without a choice; only the buttons close it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// Refuses close requests such as Alt+F4, which QDialog would otherwise turn into a rejection.
void PdfPrintWarningForm::closeEvent(QCloseEvent* event) { event->ignore(); }
