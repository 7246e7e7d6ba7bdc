#include "client/archive/widgets/CheckedLetterCopies.h"

#include "client/archive/LetterCopies.h"
#include "client/base/Localisation.h"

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

// Disables the window while the copies are made.
class DisabledWindow {
public:
    explicit DisabledWindow(QWidget& window) : window(window) { window.setEnabled(false); }
    ~DisabledWindow() { window.setEnabled(true); }

private:
    QWidget& window;
};

}  // namespace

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
    // The menu is filled after the window's texts were translated: these look theirs up now.
    QAction* exportItem =
        menu.addAction(Localisation::text("client_menue_export"), this, &CheckedLetterCopies::exportChecked);
    exportItem->setObjectName("MenuItem15");
    QAction* printItem =
        menu.addAction(Localisation::text("client_menue_print"), this, &CheckedLetterCopies::printChecked);
    printItem->setObjectName("MenuItem16");
}

void CheckedLetterCopies::exportChecked() {
    const QList<RegisterRow> letters = checkedRows();
    if (letters.isEmpty()) return;
    const QString folder = QFileDialog::getExistingDirectory(&mainWindow, "Bitte gewünschten Speicherort wählen");
    if (folder.isEmpty()) return;
    const DisabledWindow disabled(mainWindow);
    exportLetters(database, targetsOf(letters), folder, environment, archiveFolderLength());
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
    printLetters(database, targetsOf(letters), setup, environment);
}
