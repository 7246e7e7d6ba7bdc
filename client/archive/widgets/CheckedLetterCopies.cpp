#include "client/archive/widgets/CheckedLetterCopies.h"

#include "client/archive/PdfCopyExport.h"
#include "client/base/Log.h"
#include "client/composition/Composer.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <exception>

namespace {

// The composed version of the letter; null when the letter has no stored content.
PdfObject* composed(ComposedMailing& result, CompositionVersion version) {
    PdfObject* pdf = result.version(version);
    return pdf && pdf->documentCount() > 0 ? pdf : nullptr;
}

ComposedMailing composeVersion(Database& database, qint32 id, CompositionVersion version,
                               const CompositionEnvironment& environment) {
    CompositionRequest request{id};
    request.fileExport = version == CompositionVersion::FileExport;
    request.print = version == CompositionVersion::Print;
    return composeMailing(database, request, environment);
}

void logFailure(qint32 id, const std::exception& error) {
    Log::error(QStringLiteral("Die Kopie der Sendung %1 konnte nicht erstellt werden: %2")
                   .arg(id)
                   .arg(QString::fromUtf8(error.what())));
}

// Disables the window while the copies are made and lets it repaint between letters.
class DisabledWindow {
public:
    explicit DisabledWindow(QWidget& window) : window(window) { window.setEnabled(false); }
    ~DisabledWindow() { window.setEnabled(true); }

private:
    QWidget& window;
};

}  // namespace

QStringList exportLetters(Database& database, const QList<RegisterRow>& letters, const QString& folder,
                          const CompositionEnvironment& environment, int archiveFolderLength) {
    QStringList written;
    for (const RegisterRow& letter : letters) {
        try {
            ComposedMailing result = composeVersion(database, letter.id, CompositionVersion::FileExport, environment);
            if (PdfObject* pdf = composed(result, CompositionVersion::FileExport)) {
                const QString path = exportPdfCopy(*pdf, folder, letter.recipientText, archiveFolderLength);
                if (!path.isEmpty()) written << path;
            }
        } catch (const std::exception& error) {
            logFailure(letter.id, error);
        }
        QApplication::processEvents();
    }
    return written;
}

int printLetters(Database& database, const QList<RegisterRow>& letters, const CopyPrintSetup& setup,
                 const CompositionEnvironment& environment) {
    int printed = 0;
    for (const RegisterRow& letter : letters) {
        try {
            ComposedMailing result = composeVersion(database, letter.id, CompositionVersion::Print, environment);
            if (PdfObject* pdf = composed(result, CompositionVersion::Print)) {
                if (printCopy(*pdf, setup, environment.tempFolder) != 0) ++printed;
            }
        } catch (const std::exception& error) {
            logFailure(letter.id, error);
        }
        QApplication::processEvents();
    }
    return printed;
}

CheckedLetterCopies::CheckedLetterCopies(QMenu& menu, QWidget& mainWindow, Database& database,
                                         CompositionEnvironment environment,
                                         std::function<QList<RegisterRow>()> checkedRows,
                                         std::function<int()> archiveFolderLength)
    : QObject(&menu),
      mainWindow(mainWindow),
      database(database),
      environment(std::move(environment)),
      checkedRows(std::move(checkedRows)),
      archiveFolderLength(std::move(archiveFolderLength)) {
    QAction* exportItem = menu.addAction("~client_menue_export", this, &CheckedLetterCopies::exportChecked);
    exportItem->setObjectName("MenuItem15");
    QAction* printItem = menu.addAction("~client_menue_print", this, &CheckedLetterCopies::printChecked);
    printItem->setObjectName("MenuItem16");
}

void CheckedLetterCopies::exportChecked() {
    const QList<RegisterRow> letters = checkedRows();
    if (letters.isEmpty()) return;
    const QString folder = QFileDialog::getExistingDirectory(&mainWindow, "Bitte gewünschten Speicherort wählen");
    if (folder.isEmpty()) return;
    const DisabledWindow disabled(mainWindow);
    exportLetters(database, letters, folder, environment, archiveFolderLength());
}

void CheckedLetterCopies::printChecked() {
    const QList<RegisterRow> letters = checkedRows();
    if (letters.isEmpty()) return;
    QPrinter printer;
    QPrintDialog dialog(&printer, &mainWindow);
    if (dialog.exec() != QDialog::Accepted) return;
    // Besides the printer, the dialog's copies, sides and colour mode apply.
    const int duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 1
                       : printer.duplex() == QPrinter::DuplexShortSide ? 2
                                                                       : 0;
    const CopyPrintSetup setup{printer.printerName(), printer.colorMode() == QPrinter::GrayScale, printer.copyCount(),
                               1, duplex};
    const DisabledWindow disabled(mainWindow);
    printLetters(database, letters, setup, environment);
}
