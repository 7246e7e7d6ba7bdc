#pragma once

#include "common/FolderLayout.h"

#include <QAbstractItemModel>
#include <QStyle>
#include <QWidget>

class QFileSystemModel;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QTreeView;

// The import window: the user browses the desktop's places (home, documents,
// desktop, the configured hot folder), collects PDF files in a list, from the
// folder shown or from the standard file dialog, and copies them into the
// intake folder with "continue". Closed with files collected, it only hides
// and keeps them; the window that owns it ends it after an import.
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
    // The standard file dialog adds the PDF files chosen in it.
    void chooseFiles();
    void removeSelected();
    void removeAll();
    void continueImport();

signals:
    // The chosen files have been copied into the intake folder and the window is
    // hidden: time for the job scan and the recognition wizard.
    void importFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Place {
        QString name;
        QString folder;
        QStyle::StandardPixmap icon;
    };
    // The places that exist, each folder once.
    QList<Place> desktopPlaces() const;
    // A caption above a pane; the pane takes the keyboard for its mnemonic.
    QLabel* paneLabel(const QString& caption, QWidget* pane);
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

    QListWidget* placesList;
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
