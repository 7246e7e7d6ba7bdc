/*
 * Lets the user browse folders and gathers PDF paths for copying into the intake folder. A new
 * current folder in the tree runs showFolder, which points the file model and its list view there;
 * the add handlers take paths from that view, and addToChosen appends them to the lower list. That
 * list is the only store of the choice, with each full path kept in Qt::UserRole behind a
 * shortened caption. continueImport copies the paths, empties the list, remembers the folder,
 * hides the window and emits importFinished, in that order.
 */
#include "client/intake/widgets/ImportWindow.h"

#include "client/base/Localisation.h"
#include "client/intake/PdfImport.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"

#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QWindow>

namespace {

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    return result;
}

}  // namespace

ImportWindow::ImportWindow(const FolderLayout& folders, QWidget* mainWindow)
    // No parent: the window keeps a taskbar button of its own. No caption buttons.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      folders(folders),
      mainWindow(mainWindow) {
    setObjectName("TImportForm");
    setWindowTitle("~client_title_import");
    // Qt holds back the resize event of a window that is still hidden, so resizeEvent does not run
    // before the list box it loops over has been created.
    resize(762, 539);
    setMinimumSize(540, 312);

    folderModel = new QFileSystemModel(this);
    folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folderModel->setRootPath(QDir::rootPath());
    importTreeView = new QTreeView(this);
    importTreeView->setObjectName("ImportTreeView");
    importTreeView->setModel(folderModel);
    importTreeView->setHeaderHidden(true);
    // The columns after the name, such as size and date, are hidden, which leaves a plain folder
    // tree.
    for (int column = 1; column < folderModel->columnCount(); ++column) importTreeView->hideColumn(column);
    // A change of the current folder arrives here whether it comes from a click, a key or
    // selectFolder. It leads on to updateAddButtons, so the constructor may select a folder only
    // after both add buttons exist.
    connect(importTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFolder(folderModel->filePath(current)); });

    fileModel = new QFileSystemModel(this);
    fileModel->setFilter(QDir::Files);
    fileModel->setNameFilters({"*.pdf"});  // compared without regard to case
    // Files that do not match are left out of the list; by default the model would show them
    // disabled.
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
    connect(addSelectedButton, &QPushButton::clicked, this, &ImportWindow::addSelected);
    connect(addAllButton, &QPushButton::clicked, this, &ImportWindow::addAll);

    filesToImportListBox = new QListWidget(this);
    filesToImportListBox->setObjectName("FilesToImportListBox");
    filesToImportListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(filesToImportListBox, &QListWidget::itemSelectionChanged, this, &ImportWindow::updateRemoveButtons);

    removeSelectedButton = button("RemoveSelectedButton", "~client_button_remove_entry", this);
    removeAllButton = button("RemoveAllButton", "~client_button_remove_all", this);
    continueButton = button("bsSkinButton4", "~client_button_continue", this);
    connect(removeSelectedButton, &QPushButton::clicked, this, &ImportWindow::removeSelected);
    connect(removeAllButton, &QPushButton::clicked, this, &ImportWindow::removeAll);
    connect(continueButton, &QPushButton::clicked, this, &ImportWindow::continueImport);

    auto* addRow = new QHBoxLayout;
    addRow->addStretch();
    addRow->addWidget(addSelectedButton);
    addRow->addWidget(addAllButton);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(removeSelectedButton);
    bottomRow->addWidget(removeAllButton);
    bottomRow->addStretch();
    bottomRow->addWidget(continueButton);
    auto* grid = new QGridLayout(this);
    grid->addWidget(importTreeView, 0, 0);
    grid->addWidget(importListView, 0, 1);
    grid->addLayout(addRow, 1, 0, 1, 2);
    grid->addWidget(filesToImportListBox, 2, 0, 1, 2);
    grid->addLayout(bottomRow, 3, 0, 1, 2);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(2, 2);

    translateWindow(this);
    // The home folder plays the part of the desktop: shown until a folder is chosen.
    selectFolder(QDir::homePath());
    updateAddButtons();
    updateRemoveButtons();
}

void ImportWindow::showImport() {
    const QString lastFolder = PdfImport::lastImportFolder(folders.velmoraIni());
    // A remembered folder that is gone gives no valid index, so selectFolder returns early and the
    // current folder stays shown.
    if (!lastFolder.isEmpty()) selectFolder(lastFolder);
    updateAddButtons();
    // Puts centre on centre: at 762 x 539 the window's own centre is (380, 269), so with the main
    // window centred at (960, 540) its top left corner goes to (580, 271).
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
    // Walking the shown files and asking for each whether it is selected yields list order; the
    // selection model's own list need not be in that order.
    QStringList files;
    for (const QModelIndex& index : shown)
        if (importListView->selectionModel()->isSelected(index)) files << fileModel->filePath(index);
    addToChosen(files);
}

void ImportWindow::addAll() {
    QStringList files;
    for (const QModelIndex& index : shownFileIndexes()) files << fileModel->filePath(index);
    addToChosen(files);
}

void ImportWindow::removeSelected() {
    const QList<QListWidgetItem*> selected = filesToImportListBox->selectedItems();
    if (selected.isEmpty()) return;
    // The row is read before the item goes, as it decides the next selection: removing row 2 of
    // three entries leaves two, and qMin(2, 1) selects row 1. takeItem gives up the list's
    // ownership, hence the delete.
    const int row = filesToImportListBox->row(selected.first());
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
    // Copying comes first because chosenFiles reads the very list that removeAll empties.
    PdfImport::copyIntoIntake(chosenFiles(), folders.intakePdfFolder);
    removeAll();
    // What is remembered is the folder on view. The files need not come from it, as the list can
    // hold files from several folders.
    if (!shownFolder.isEmpty()) PdfImport::rememberImportFolder(folders.velmoraIni(), shownFolder);
    // Hidden before the signal, so directly connected slots already find the window out of the
    // way.
    hide();
    emit importFinished();
}

// Buttons and lists take the presses made on them, so mainly those on the bare background get
// here. windowHandle() is null until the native window exists.
void ImportWindow::mousePressEvent(QMouseEvent* event) {
    // A press on the background drags the window: it has no caption of its own to drag.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

void ImportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shortened captions depend on the width of the list.
    for (int row = 0; row < filesToImportListBox->count(); ++row) {
        QListWidgetItem* item = filesToImportListBox->item(row);
        // The caption is cut anew from the full path, not from the shown text, so widening the
        // window brings back characters an earlier cut dropped.
        item->setText(shortCaption(item->data(Qt::UserRole).toString()));
    }
}

void ImportWindow::showFolder(const QString& folder) {
    shownFolder = folder;
    // setRootPath returns the folder's index at once and reads its contents in the background.
    // Rows may still be missing at the update below; the model's signals repeat it as they arrive.
    importListView->setRootIndex(fileModel->setRootPath(folder));
    updateAddButtons();
}

// Opens the ancestors from the nearest up to the root: for C:/a/b first C:/a, then C:/. Setting
// the current index emits currentChanged and so runs showFolder, unless the folder was already
// current.
void ImportWindow::selectFolder(const QString& folder) {
    const QModelIndex index = folderModel->index(QDir::cleanPath(folder));
    if (!index.isValid()) return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        importTreeView->expand(parent);
    importTreeView->setCurrentIndex(index);
    importTreeView->scrollTo(index);
}

QModelIndexList ImportWindow::shownFileIndexes() const {
    QModelIndexList indexes;
    // Without a chosen folder the view's root index is invalid, and its rows would be the model's
    // top level instead of a folder's files.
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

void ImportWindow::addToChosen(const QStringList& files) {
    // One snapshot is enough: both callers pass files of a single folder, where each path occurs
    // once, so only earlier additions can collide. Paths are compared exactly, including case.
    const QStringList alreadyChosen = chosenFiles();
    for (const QString& file : files) {
        if (alreadyChosen.contains(file)) continue;
        // Passing the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(shortCaption(file), filesToImportListBox);
        item->setData(Qt::UserRole, file);
    }
    updateRemoveButtons();
}

QString ImportWindow::shortCaption(const QString& path) const {
    // Cutting the middle keeps the start of the path and the end of the file name readable. 20
    // pixels are held back, so a list 700 pixels wide leaves 680 for the text.
    return filesToImportListBox->fontMetrics().elidedText(path, Qt::ElideMiddle, filesToImportListBox->width() - 20);
}

// Both buttons depend on files being shown, not on any being selected.
void ImportWindow::updateAddButtons() {
    const bool filesShown = !shownFileIndexes().isEmpty();
    addSelectedButton->setEnabled(filesShown);
    addAllButton->setEnabled(filesShown);
}

// Also called directly after entries are added or removed, because the selection signal does not
// report a changed count.
void ImportWindow::updateRemoveButtons() {
    removeSelectedButton->setEnabled(!filesToImportListBox->selectedItems().isEmpty());
    removeAllButton->setEnabled(filesToImportListBox->count() > 0);
}
