#pragma once

#include "client/archive/CopyPrinting.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/register/RegisterRow.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class Database;
class QMenu;
class QWidget;

// Saves the file export version of each letter into the folder under its
// recipient's name, in the given order; returns the files written. A letter
// that fails is logged and the others follow.
QStringList exportLetters(Database& database, const QList<RegisterRow>& letters, const QString& folder,
                          const CompositionEnvironment& environment, int archiveFolderLength);

// Prints the print version of each letter with the setup; returns how many
// jobs CUPS took.
int printLetters(Database& database, const QList<RegisterRow>& letters, const CopyPrintSetup& setup,
                 const CompositionEnvironment& environment);

// The register's context-menu commands for copies of the checked letters:
// "~client_menue_export" (MenuItem15) into a folder chosen each time, and
// "~client_menue_print" (MenuItem16) on a printer of the print dialog. The
// main window is disabled while the copies are made.
class CheckedLetterCopies : public QObject {
    Q_OBJECT
public:
    CheckedLetterCopies(QMenu& menu, QWidget& mainWindow, Database& database, CompositionEnvironment environment,
                        std::function<QList<RegisterRow>()> checkedRows, std::function<int()> archiveFolderLength);

    void exportChecked();
    void printChecked();

private:
    QWidget& mainWindow;
    Database& database;
    const CompositionEnvironment environment;
    const std::function<QList<RegisterRow>()> checkedRows;
    const std::function<int()> archiveFolderLength;
};
