/*
 * Adds an export and a print command to a menu and runs them for the checked letters. Each command
 * collects its input on the calling thread first, from the checked rows and a dialog, and then
 * passes a copy function to makeCopiesInBackground. That opens a database for the worker and
 * connects the progress display with the loop over the letters. Cancelling a dialog, or having no
 * checked letters, ends the command before any work starts.
 */
#include "client/archive/widgets/CheckedLetterCopies.h"

#include "client/archive/LetterCopies.h"
#include "client/base/Localisation.h"
#include "client/store/Database.h"
#include "client/ui/BackgroundRun.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace {

QList<LetterCopyTarget> targetsOf(const QList<RegisterRow>& rows) {
    QList<LetterCopyTarget> targets;
    for (const RegisterRow& row : rows) targets << LetterCopyTarget{row.id, row.recipientText};
    return targets;
}

// Makes the copies on a worker thread, on a connection of its own, while the
// window shows their progress and a Cancel button and keeps answering.
void makeCopiesInBackground(QWidget& window, const QString& databasePath,
                            const std::function<QList<LetterCopyResult>(Database&, const CopyProgress&)>& copy) {
    // The callbacks capture by reference, down to local variables of exportChecked and
    // printChecked. This holds only as long as runInBackground does not return before the work has
    // ended.
    runInBackground(&window, QStringLiteral("Die Briefkopien werden erstellt …"),
                    [&](const BackgroundProgress& progress) {
                        // Opened inside the callback, so that the connection is created on the
                        // thread that uses it and closed when the work ends.
                        Database database(databasePath);
                        // The returned results are not used here; copyLetter has already logged
                        // the failures. A false from progress ends the run before the next letter.
                        copy(database, [&progress](int done, int total) { return progress(done, total); });
                    });
}

}  // namespace

// The menu becomes the parent and deletes this object with itself. The main window is held by
// reference and must outlive it. The two functions are stored, not called, so each command sees
// the rows and the folder length of its own moment.
CheckedLetterCopies::CheckedLetterCopies(QMenu& menu, QWidget& mainWindow, QString databasePath,
                                         CompositionEnvironment environment,
                                         std::function<QList<RegisterRow>()> checkedRows,
                                         std::function<int()> archiveFolderLength)
    : QObject(&menu),
      mainWindow(mainWindow),
      databasePath(std::move(databasePath)),
      environment(std::move(environment)),
      checkedRows(std::move(checkedRows)),
      archiveFolderLength(std::move(archiveFolderLength)) {
    // The menu is filled after the window's texts were translated: these look theirs up now.
    QAction* exportItem =
        menu.addAction(Localisation::text("client_menue_export"), this, &CheckedLetterCopies::exportChecked);
    exportItem->setObjectName("MenuItem15");
    QAction* printItem =
        menu.addAction(Localisation::text("client_menue_print"), this, &CheckedLetterCopies::printChecked);
    printItem->setObjectName("MenuItem16");
}

void CheckedLetterCopies::exportChecked() {
    // Taken once, before the dialog opens, so later changes to the check marks do not alter this
    // run.
    const QList<RegisterRow> letters = checkedRows();
    if (letters.isEmpty()) return;
    const QString folder = QFileDialog::getExistingDirectory(&mainWindow, "Bitte gewünschten Speicherort wählen");
    if (folder.isEmpty()) return;
    // Read here and not in the callback, so the worker gets a plain number and does not call back
    // into the window. It is the length of the archive folder, not of the folder just chosen, and
    // it limits the file names.
    const int folderLength = archiveFolderLength();
    makeCopiesInBackground(mainWindow, databasePath, [&](Database& database, const CopyProgress& progress) {
        return exportLetters(database, targetsOf(letters), folder, environment, folderLength, progress);
    });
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
    // The values follow the field order of CopyPrintSetup. Quality is fixed at 1, normal, and any
    // duplex setting other than long or short edge, automatic included, counts as one-sided. A
    // page range from the dialog is not passed on.
    const CopyPrintSetup setup{printer.printerName(), printer.colorMode() == QPrinter::GrayScale, printer.copyCount(),
                               1, duplex};
    makeCopiesInBackground(mainWindow, databasePath, [&](Database& database, const CopyProgress& progress) {
        return printLetters(database, targetsOf(letters), setup, environment, progress);
    });
}
