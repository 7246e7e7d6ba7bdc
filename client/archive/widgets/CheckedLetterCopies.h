#pragma once

#include "client/composition/CompositionEnvironment.h"
#include "client/register/RegisterRow.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class Database;
class QMenu;
class QWidget;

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
