#include "client/intake/widgets/ImportWindow.h"

#include "client/base/Localisation.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"
#include "client/intake/PdfImport.h"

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

TImportForm::TImportForm(const FolderLayout& folders, QWidget* mainWindow)
    // No parent: the window keeps a taskbar button of its own. No caption buttons.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      folders(folders),
      mainWindow(mainWindow) {
    setObjectName("TImportForm");
    setWindowTitle("~client_title_import");
    resize(762, 539);
    setMinimumSize(540, 312);

    folderModel = new QFileSystemModel(this);
    folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folderModel->setRootPath(QDir::rootPath());
    ImportTreeView = new QTreeView(this);
    ImportTreeView->setObjectName("ImportTreeView");
    ImportTreeView->setModel(folderModel);
    ImportTreeView->setHeaderHidden(true);
    for (int column = 1; column < folderModel->columnCount(); ++column) ImportTreeView->hideColumn(column);
    connect(ImportTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFolder(folderModel->filePath(current)); });

    fileModel = new QFileSystemModel(this);
    fileModel->setFilter(QDir::Files);
    fileModel->setNameFilters({"*.pdf"});  // compared without regard to case
    fileModel->setNameFilterDisables(false);
    ImportListView = new QListView(this);
    ImportListView->setObjectName("ImportListView");
    ImportListView->setModel(fileModel);
    ImportListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model reads folders in the background: the add buttons follow each change.
    connect(fileModel, &QFileSystemModel::directoryLoaded, this, &TImportForm::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::rowsInserted, this, &TImportForm::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::rowsRemoved, this, &TImportForm::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::layoutChanged, this, &TImportForm::updateAddButtons);
    connect(fileModel, &QAbstractItemModel::modelReset, this, &TImportForm::updateAddButtons);

    AddSelectedButton = button("AddSelectedButton", "~client_button_add_selected", this);
    AddAllButton = button("AddAllButton", "~client_button_add_all", this);
    connect(AddSelectedButton, &QPushButton::clicked, this, &TImportForm::addSelected);
    connect(AddAllButton, &QPushButton::clicked, this, &TImportForm::addAll);

    FilesToImportListBox = new QListWidget(this);
    FilesToImportListBox->setObjectName("FilesToImportListBox");
    FilesToImportListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(FilesToImportListBox, &QListWidget::itemSelectionChanged, this, &TImportForm::updateRemoveButtons);

    RemoveSelectedButton = button("RemoveSelectedButton", "~client_button_remove_entry", this);
    RemoveAllButton = button("RemoveAllButton", "~client_button_remove_all", this);
    bsSkinButton4 = button("bsSkinButton4", "~client_button_continue", this);
    connect(RemoveSelectedButton, &QPushButton::clicked, this, &TImportForm::removeSelected);
    connect(RemoveAllButton, &QPushButton::clicked, this, &TImportForm::removeAll);
    connect(bsSkinButton4, &QPushButton::clicked, this, &TImportForm::continueImport);

    auto* addRow = new QHBoxLayout;
    addRow->addStretch();
    addRow->addWidget(AddSelectedButton);
    addRow->addWidget(AddAllButton);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(RemoveSelectedButton);
    bottomRow->addWidget(RemoveAllButton);
    bottomRow->addStretch();
    bottomRow->addWidget(bsSkinButton4);
    auto* grid = new QGridLayout(this);
    grid->addWidget(ImportTreeView, 0, 0);
    grid->addWidget(ImportListView, 0, 1);
    grid->addLayout(addRow, 1, 0, 1, 2);
    grid->addWidget(FilesToImportListBox, 2, 0, 1, 2);
    grid->addLayout(bottomRow, 3, 0, 1, 2);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(2, 2);

    translateWindow(this);
    // The home folder plays the part of the desktop: shown until a folder is chosen.
    selectFolder(QDir::homePath());
    updateAddButtons();
    updateRemoveButtons();
}

void TImportForm::showImport() {
    const QString lastFolder = PdfImport::lastImportFolder(folders.velmoraIni());
    if (!lastFolder.isEmpty()) selectFolder(lastFolder);
    updateAddButtons();
    if (mainWindow) move(mainWindow->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    ImportTreeView->setFocus();
}

void TImportForm::addSelected() {
    const QModelIndexList shown = shownFileIndexes();
    if (shown.isEmpty()) {
        showUserNotice(Localisation::text("client_error_select_letter"));
        return;
    }
    QStringList files;
    for (const QModelIndex& index : shown)
        if (ImportListView->selectionModel()->isSelected(index)) files << fileModel->filePath(index);
    addToChosen(files);
}

void TImportForm::addAll() {
    QStringList files;
    for (const QModelIndex& index : shownFileIndexes()) files << fileModel->filePath(index);
    addToChosen(files);
}

void TImportForm::removeSelected() {
    const QList<QListWidgetItem*> selected = FilesToImportListBox->selectedItems();
    if (selected.isEmpty()) return;
    const int row = FilesToImportListBox->row(selected.first());
    delete FilesToImportListBox->takeItem(row);
    // The entry that took the place of the removed one, or the new last one.
    if (FilesToImportListBox->count() > 0)
        FilesToImportListBox->setCurrentRow(qMin(row, FilesToImportListBox->count() - 1));
    updateRemoveButtons();
}

void TImportForm::removeAll() {
    FilesToImportListBox->clear();
    updateRemoveButtons();
}

void TImportForm::continueImport() {
    if (FilesToImportListBox->count() == 0) {
        showUserNotice(Localisation::text("client_error_import_add_1") + '\n' +
                       Localisation::text("client_error_import_add_2"));
        return;
    }
    PdfImport::copyIntoIntake(chosenFiles(), folders.intakePdfFolder);
    removeAll();
    if (!shownFolder.isEmpty()) PdfImport::rememberImportFolder(folders.velmoraIni(), shownFolder);
    hide();
    emit importFinished();
}

void TImportForm::mousePressEvent(QMouseEvent* event) {
    // A press on the background drags the window: it has no caption of its own to drag.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

void TImportForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shortened captions depend on the width of the list.
    for (int row = 0; row < FilesToImportListBox->count(); ++row) {
        QListWidgetItem* item = FilesToImportListBox->item(row);
        item->setText(shortCaption(item->data(Qt::UserRole).toString()));
    }
}

void TImportForm::showFolder(const QString& folder) {
    shownFolder = folder;
    ImportListView->setRootIndex(fileModel->setRootPath(folder));
    updateAddButtons();
}

void TImportForm::selectFolder(const QString& folder) {
    const QModelIndex index = folderModel->index(QDir::cleanPath(folder));
    if (!index.isValid()) return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ImportTreeView->expand(parent);
    ImportTreeView->setCurrentIndex(index);
    ImportTreeView->scrollTo(index);
}

QModelIndexList TImportForm::shownFileIndexes() const {
    QModelIndexList indexes;
    if (shownFolder.isEmpty()) return indexes;
    const QModelIndex root = ImportListView->rootIndex();
    for (int row = 0; row < fileModel->rowCount(root); ++row) indexes << fileModel->index(row, 0, root);
    return indexes;
}

QStringList TImportForm::chosenFiles() const {
    QStringList files;
    for (int row = 0; row < FilesToImportListBox->count(); ++row)
        files << FilesToImportListBox->item(row)->data(Qt::UserRole).toString();
    return files;
}

void TImportForm::addToChosen(const QStringList& files) {
    const QStringList alreadyChosen = chosenFiles();
    for (const QString& file : files) {
        if (alreadyChosen.contains(file)) continue;
        auto* item = new QListWidgetItem(shortCaption(file), FilesToImportListBox);
        item->setData(Qt::UserRole, file);
    }
    updateRemoveButtons();
}

QString TImportForm::shortCaption(const QString& path) const {
    return FilesToImportListBox->fontMetrics().elidedText(path, Qt::ElideMiddle, FilesToImportListBox->width() - 20);
}

void TImportForm::updateAddButtons() {
    const bool filesShown = !shownFileIndexes().isEmpty();
    AddSelectedButton->setEnabled(filesShown);
    AddAllButton->setEnabled(filesShown);
}

void TImportForm::updateRemoveButtons() {
    RemoveSelectedButton->setEnabled(!FilesToImportListBox->selectedItems().isEmpty());
    RemoveAllButton->setEnabled(FilesToImportListBox->count() > 0);
}
