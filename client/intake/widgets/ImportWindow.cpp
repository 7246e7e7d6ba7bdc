/*
 * Builds and runs a window in which the user browses folders, gathers PDF files in a list and
 * copies them to the intake folder. Choosing a place goes through selectFolder, which roots and
 * positions the folder tree; the tree's current folder then reaches showFolder, which points the
 * file list at it. Files from the list or the file dialog meet in addToChosen, and continueImport
 * hands them to PdfImport and emits importFinished. Places and chosen entries carry their full
 * path in Qt::UserRole, and code reads that rather than the visible text.
 */
#include "client/intake/widgets/ImportWindow.h"

#include "client/base/Localisation.h"
#include "client/intake/HotFolder.h"
#include "client/intake/PdfImport.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

namespace {

// The caption is passed as a text key starting with "~"; translateWindow at the end of the
// constructor replaces it, so buttons must be created before that call. The parent owns the
// button.
QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    return result;
}

}  // namespace

// The order matters: the closing selectFolder call uses the places, both models and both views,
// and through showFolder also the add buttons, so all of them must exist by then. mainWindow may
// be null; showImport checks it.
ImportWindow::ImportWindow(const FolderLayout& folders, QWidget* mainWindow)
    // No parent: the window keeps a taskbar button of its own.
    : QWidget(nullptr, Qt::Window), folders(folders), mainWindow(mainWindow) {
    setObjectName("TImportForm");
    setWindowTitle("~client_title_import");
    resize(762, 539);
    setMinimumSize(540, 312);

    placesList = new QListWidget(this);
    placesList->setObjectName("ImportPlacesList");
    // The places are gathered once, here, so a hot folder configured later does not appear in a
    // window that already exists.
    for (const Place& place : desktopPlaces()) {
        auto* item = new QListWidgetItem(style()->standardIcon(place.icon), place.name, placesList);
        item->setData(Qt::UserRole, place.folder);
        item->setToolTip(place.folder);
    }
    // Room for one row more than there are entries: 4 places with rows 20 pixels high give 100
    // pixels. Row 0 exists because desktopPlaces begins with the home folder unconditionally.
    placesList->setMaximumHeight(placesList->sizeHintForRow(0) * (placesList->count() + 1));
    // Listens to clicks, not to changes of the current row: selectFolder itself calls
    // setCurrentRow, which would otherwise lead back into selectFolder.
    connect(placesList, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { selectFolder(item->data(Qt::UserRole).toString()); });

    folderModel = new QFileSystemModel(this);
    folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    importTreeView = new QTreeView(this);
    importTreeView->setObjectName("ImportTreeView");
    importTreeView->setModel(folderModel);
    importTreeView->setHeaderHidden(true);
    for (int column = 1; column < folderModel->columnCount(); ++column) importTreeView->hideColumn(column);
    // Must follow setModel, which gives the view a new selection model. An invalid index yields an
    // empty path, so clearing the current row calls showFolder with an empty string.
    connect(importTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFolder(folderModel->filePath(current)); });

    // A second model, because the filter and root path belong to the model: the tree needs folders
    // only, the list files only.
    fileModel = new QFileSystemModel(this);
    fileModel->setFilter(QDir::Files);
    fileModel->setNameFilters({"*.pdf"});  // compared without regard to case
    // Files that do not match are hidden instead of greyed out. addAll depends on this, since it
    // takes every row of the model.
    fileModel->setNameFilterDisables(false);
    importListView = new QListView(this);
    importListView->setObjectName("ImportListView");
    importListView->setModel(fileModel);
    importListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model reads folders in the background: the add buttons follow each change.
    connect(fileModel, &QFileSystemModel::directoryLoaded, this, &ImportWindow::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::rowsInserted, this, &ImportWindow::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::rowsRemoved, this, &ImportWindow::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::layoutChanged, this, &ImportWindow::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::modelReset, this, &ImportWindow::updateAddButtons);

    addSelectedButton = button("AddSelectedButton", "~client_button_add_selected", this);
    addAllButton = button("AddAllButton", "~client_button_add_all", this);
    auto* chooseButton = new QPushButton(QStringLiteral("Dateien auswählen …"), this);
    chooseButton->setObjectName("ChooseFilesButton");
    connect(addSelectedButton, &QPushButton::clicked, this, &ImportWindow::addSelected);
    connect(addAllButton, &QPushButton::clicked, this, &ImportWindow::addAll);
    connect(chooseButton, &QPushButton::clicked, this, &ImportWindow::chooseFiles);

    filesToImportListBox = new QListWidget(this);
    filesToImportListBox->setObjectName("FilesToImportListBox");
    filesToImportListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(filesToImportListBox, &QListWidget::itemSelectionChanged, this, &ImportWindow::updateRemoveButtons);

    removeSelectedButton = button("RemoveSelectedButton", "~client_button_remove_entry", this);
    removeAllButton = button("RemoveAllButton", "~client_button_remove_all", this);
    continueButton = button("bsSkinButton4", "~client_button_continue", this);
    continueButton->setDefault(true);
    connect(removeSelectedButton, &QPushButton::clicked, this, &ImportWindow::removeSelected);
    connect(removeAllButton, &QPushButton::clicked, this, &ImportWindow::removeAll);
    connect(continueButton, &QPushButton::clicked, this, &ImportWindow::continueImport);

    auto* addRow = new QHBoxLayout;
    addRow->addWidget(chooseButton);
    addRow->addStretch();
    addRow->addWidget(addSelectedButton);
    addRow->addWidget(addAllButton);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(removeSelectedButton);
    bottomRow->addWidget(removeAllButton);
    bottomRow->addStretch();
    bottomRow->addWidget(continueButton);
    auto* folderColumn = new QVBoxLayout;
    folderColumn->addWidget(paneLabel(QStringLiteral("Orte"), placesList));
    folderColumn->addWidget(placesList);
    folderColumn->addWidget(paneLabel(QStringLiteral("Ordner"), importTreeView));
    folderColumn->addWidget(importTreeView, 1);
    auto* fileColumn = new QVBoxLayout;
    fileColumn->addWidget(paneLabel(QStringLiteral("PDF-Dateien im Ordner"), importListView));
    fileColumn->addWidget(importListView, 1);
    auto* grid = new QGridLayout(this);
    grid->addLayout(folderColumn, 0, 0);
    grid->addLayout(fileColumn, 0, 1);
    grid->addLayout(addRow, 1, 0, 1, 2);
    grid->addWidget(paneLabel("~client_header_import_files", filesToImportListBox), 2, 0, 1, 2);
    grid->addWidget(filesToImportListBox, 3, 0, 1, 2);
    grid->addLayout(bottomRow, 4, 0, 1, 2);
    // The browsing panes and the list of chosen files share the height left by the other rows at
    // about 3 to 2: of 500 pixels, roughly 300 and 200.
    grid->setRowStretch(0, 3);
    grid->setRowStretch(3, 2);

    translateWindow(this);
    // Until a folder is chosen the window shows the home folder.
    selectFolder(QDir::homePath());
    updateAddButtons();
    updateRemoveButtons();
}

QList<ImportWindow::Place> ImportWindow::desktopPlaces() const {
    QList<Place> places{{QStringLiteral("Persönlicher Ordner"), QDir::homePath(), QStyle::SP_DirHomeIcon}};
    // Adds a folder only if it exists and is not listed yet; the first name wins. If the desktop
    // location is the home folder itself, for example, no second entry appears.
    const auto addFolder = [&places](const QString& name, const QString& folder, QStyle::StandardPixmap icon) {
        const QString clean = QDir::cleanPath(folder);
        if (folder.isEmpty() || !QFileInfo(clean).isDir()) return;
        for (const Place& place : places)
            if (place.folder == clean) return;
        places << Place{name, clean, icon};
    };
    addFolder(QStringLiteral("Dokumente"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
              QStyle::SP_DirIcon);
    addFolder(QStringLiteral("Schreibtisch"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
              QStyle::SP_DesktopIcon);
    const QString hotFolder = HotFolder::configuredPath(folders.velmoraIni());
    // Cleaning drops a trailing separator, without which fileName would be empty: "/srv/Eingang/"
    // becomes "/srv/Eingang" and gives "Eingang".
    addFolder(QFileInfo(QDir::cleanPath(hotFolder)).fileName() + QStringLiteral(" (überwachter Ordner)"), hotFolder,
              QStyle::SP_DirLinkIcon);
    return places;
}

QLabel* ImportWindow::paneLabel(const QString& caption, QWidget* pane) {
    auto* label = new QLabel(caption, this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setBuddy(pane);
    return label;
}

// With no usable stored folder the window stays on the folder it showed before, which is the home
// folder at first.
void ImportWindow::showImport() {
    const QString lastFolder = PdfImport::lastImportFolder(folders.velmoraIni());
    if (!lastFolder.isEmpty()) selectFolder(lastFolder);
    updateAddButtons();
    // Puts the two centres on each other: with the main window centred at (960, 540) and this one
    // 762 by 539, whose own centre is (380, 269), the top left corner goes to (580, 271).
    if (mainWindow) move(mainWindow->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    importTreeView->setFocus();
}

void ImportWindow::addSelected() {
    const QModelIndexList shown = shownFileIndexes();
    if (shown.isEmpty()) {
        showUserNotice(Localisation::text("client_error_select_letter"));
        return;
    }
    QStringList files;
    // Walks the rows instead of the selection, so files are added in the order shown, not the
    // order clicked.
    for (const QModelIndex& index : shown)
        if (importListView->selectionModel()->isSelected(index)) files << fileModel->filePath(index);
    addToChosen(files);
}

// Takes the rows the model has loaded so far, as folders are read in the background.
void ImportWindow::addAll() {
    QStringList files;
    for (const QModelIndex& index : shownFileIndexes()) files << fileModel->filePath(index);
    addToChosen(files);
}

// A cancelled dialog returns an empty list, which adds nothing. The dialog does not change
// shownFolder, so continueImport remembers the folder browsed in the window, not the one visited
// in the dialog.
void ImportWindow::chooseFiles() {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, windowTitle(), shownFolder, QStringLiteral("PDF-Dateien (*.pdf *.PDF)"));
    addToChosen(files);
}

void ImportWindow::removeSelected() {
    const QList<QListWidgetItem*> selected = filesToImportListBox->selectedItems();
    if (selected.isEmpty()) return;
    const int row = filesToImportListBox->row(selected.first());
    // takeItem hands the entry over to the caller, so it has to be deleted here. If row 2 of three
    // entries goes, two remain and row 1 is selected next.
    delete filesToImportListBox->takeItem(row);
    // The entry that took the place of the removed one, or the new last one.
    if (filesToImportListBox->count() > 0)
        filesToImportListBox->setCurrentRow(qMin(row, filesToImportListBox->count() - 1));
    updateRemoveButtons();
}

void ImportWindow::removeAll() {
    filesToImportListBox->clear();
    updateRemoveButtons();
}

void ImportWindow::continueImport() {
    if (filesToImportListBox->count() == 0) {
        showUserNotice(Localisation::text("client_error_import_add_1") + '\n' +
                       Localisation::text("client_error_import_add_2"));
        return;
    }
    // The paths must be read before removeAll empties the list. The list is emptied even if the
    // copy skipped a file that had vanished.
    PdfImport::copyIntoIntake(chosenFiles(), folders.intakePdfFolder);
    removeAll();
    if (!shownFolder.isEmpty()) PdfImport::rememberImportFolder(folders.velmoraIni(), shownFolder);
    hide();
    emit importFinished();
}

void ImportWindow::closeEvent(QCloseEvent* event) {
    // Closed with files still chosen, the window keeps them for the next import.
    if (filesToImportListBox->count() > 0) {
        // Ignoring the event stops Qt from carrying out the close, so the window has to be hidden
        // explicitly.
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}

void ImportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shortened captions depend on the width of the list.
    for (int row = 0; row < filesToImportListBox->count(); ++row) {
        QListWidgetItem* item = filesToImportListBox->item(row);
        // Shortens the stored full path afresh; the visible text may already have lost its middle
        // and could not grow back.
        item->setText(shortCaption(item->data(Qt::UserRole).toString()));
    }
}

// shownFolder is set first because shownFileIndexes returns nothing while it is empty. The files
// may arrive after this call, and the model's signals then update the add buttons again.
void ImportWindow::showFolder(const QString& folder) {
    shownFolder = folder;
    importListView->setRootIndex(fileModel->setRootPath(folder));
    updateAddButtons();
}

void ImportWindow::selectFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    // A folder that does not exist leaves the window as it is.
    if (!QFileInfo(clean).isDir()) return;
    // The tree shows the nearest place that holds the folder, else the folder
    // itself: never the whole file system with its system folders.
    QString root = clean;
    int nearest = -1;
    for (int item = 0; item < placesList->count(); ++item) {
        const QString place = placesList->item(item)->data(Qt::UserRole).toString();
        // The added separator keeps "/home/u/Dokumente2" from counting as inside
        // "/home/u/Dokumente".
        const bool holds = clean == place || clean.startsWith(place + u'/');
        // The longest matching place wins: for "/home/u/Dokumente/2024" the home folder matches
        // first, then "/home/u/Dokumente" replaces it. The test for a negative nearest admits the
        // first match, since root starts as the folder itself and no place holding it is longer.
        if (holds && (nearest < 0 || place.size() > root.size())) {
            root = place;
            nearest = item;
        }
    }
    // With no matching place the row is -1, which clears the current entry.
    placesList->setCurrentRow(nearest);
    importTreeView->setRootIndex(folderModel->setRootPath(root));
    // The root folder itself shows in the tree as its first entry.
    const QModelIndex index = folderModel->index(clean);
    if (clean == root) {
        importTreeView->setCurrentIndex(QModelIndex());
        // Has to come after the current index is cleared, as that may call showFolder with an
        // empty path. If nothing was current no signal comes, and this call alone fills the list.
        showFolder(clean);
        return;
    }
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        importTreeView->expand(parent);
    // The change of current index reaches showFolder through currentChanged, so this branch does
    // not call it directly.
    importTreeView->setCurrentIndex(index);
    importTreeView->scrollTo(index);
}

QModelIndexList ImportWindow::shownFileIndexes() const {
    QModelIndexList indexes;
    // Without a shown folder the list has no meaningful root, and rows from elsewhere in the file
    // system could be taken for files.
    if (shownFolder.isEmpty()) return indexes;
    const QModelIndex root = importListView->rootIndex();
    for (int row = 0; row < fileModel->rowCount(root); ++row) indexes << fileModel->index(row, 0, root);
    return indexes;
}

QStringList ImportWindow::chosenFiles() const {
    QStringList files;
    for (int row = 0; row < filesToImportListBox->count(); ++row)
        files << filesToImportListBox->item(row)->data(Qt::UserRole).toString();
    return files;
}

// Compares full paths with the entries present before the call, so adding the same file once from
// the list and once from the dialog leaves one entry.
void ImportWindow::addToChosen(const QStringList& files) {
    const QStringList alreadyChosen = chosenFiles();
    for (const QString& file : files) {
        if (alreadyChosen.contains(file)) continue;
        auto* item = new QListWidgetItem(shortCaption(file), filesToImportListBox);
        item->setData(Qt::UserRole, file);
    }
    // Adding changes the count but not the selection, so itemSelectionChanged would not enable the
    // button that removes all.
    updateRemoveButtons();
}

QString ImportWindow::shortCaption(const QString& path) const {
    // Cutting in the middle keeps the start of the path and the file name readable. A list 400
    // pixels wide leaves 380 for the text.
    return filesToImportListBox->fontMetrics().elidedText(path, Qt::ElideMiddle, filesToImportListBox->width() - 20);
}

// Depends on files being shown, not on a selection.
void ImportWindow::updateAddButtons() {
    const bool filesShown = !shownFileIndexes().isEmpty();
    addSelectedButton->setEnabled(filesShown);
    addAllButton->setEnabled(filesShown);
}

void ImportWindow::updateRemoveButtons() {
    removeSelectedButton->setEnabled(!filesToImportListBox->selectedItems().isEmpty());
    removeAllButton->setEnabled(filesToImportListBox->count() > 0);
}
