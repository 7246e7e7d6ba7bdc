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
// copies are made on a worker thread while the main window, disabled, keeps
// answering and offers to cancel between letters.
class CheckedLetterCopies : public QObject {
    Q_OBJECT
public:
    CheckedLetterCopies(QMenu& menu, QWidget& mainWindow, QString databasePath, CompositionEnvironment environment,
                        std::function<QList<RegisterRow>()> checkedRows, std::function<int()> archiveFolderLength);

    void exportChecked();
    void printChecked();

private:
    QWidget& mainWindow;
    const QString databasePath;
    const CompositionEnvironment environment;
    const std::function<QList<RegisterRow>()> checkedRows;
    const std::function<int()> archiveFolderLength;
};
