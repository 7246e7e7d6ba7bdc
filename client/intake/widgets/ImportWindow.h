#pragma once

#include "common/FolderLayout.h"

#include <QAbstractItemModel>
#include <QWidget>

class QFileSystemModel;
class QListView;
class QListWidget;
class QPushButton;
class QTreeView;

// The import window: the user browses folders, collects PDF files in a list and
// copies them into the intake folder with "continue". Created once, then shown
// and hidden; the collected files stay listed until imported or removed.
class ImportWindow : public QWidget {
    Q_OBJECT
public:
    // mainWindow is the window to centre on; it does not own the import window,
    // which has a taskbar button of its own. Captions are translated here, so
    // the language table must be loaded before.
    ImportWindow(const FolderLayout& folders, QWidget* mainWindow);

    // Shows the window on the folder last imported from.
    void showImport();

    // The button handlers, also callable by code.
    void addSelected();
    void addAll();
    void removeSelected();
    void removeAll();
    void continueImport();

signals:
    // The chosen files have been copied into the intake folder and the window is
    // hidden: time for the job scan and the recognition wizard.
    void importFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFolder(const QString& folder);
    void selectFolder(const QString& folder);
    QModelIndexList shownFileIndexes() const;  // in list order
    QStringList chosenFiles() const;
    void addToChosen(const QStringList& files);
    QString shortCaption(const QString& path) const;
    void updateAddButtons();
    void updateRemoveButtons();

    const FolderLayout folders;
    QWidget* const mainWindow;
    QString shownFolder;

    QFileSystemModel* folderModel;
    QFileSystemModel* fileModel;
    QTreeView* importTreeView;
    QListView* importListView;
    QPushButton* addSelectedButton;
    QPushButton* addAllButton;
    QListWidget* filesToImportListBox;
    QPushButton* removeSelectedButton;
    QPushButton* removeAllButton;
    QPushButton* continueButton;
};
