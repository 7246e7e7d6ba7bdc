/*
 * A collapsible section in which the user collects and orders the PDF files to append to each
 * letter. The list widget is the only store: files() reads the paths back from its entries in the
 * order shown. Every change to the entries ends in updateButtons, which derives the enabled
 * buttons from the row count and the selection. The ini file holds only the starting point of the
 * next file dialog.
 */
#include "client/intake/widgets/AttachmentSection.h"

#include "client/base/Localisation.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

AttachmentSection::AttachmentSection(const QString& velmoraIni, QWidget* parent)
    : QWidget(parent), velmoraIni(velmoraIni) {
    setObjectName("FilesToAttachGroupBox");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The title opens and closes the section.
    expander = new QToolButton(this);
    expander->setObjectName("FilesToAttachExpander");
    expander->setText(QString::fromUtf8("An jeden Brief folgende PDF-Dateien anhängen"));
    expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    expander->setAutoRaise(true);
    expander->setCheckable(true);
    column->addWidget(expander);
    content = new QFrame(this);
    static_cast<QFrame*>(content)->setFrameShape(QFrame::StyledPanel);
    column->addWidget(content);
    auto* grid = new QGridLayout(content);
    filesToAttachListBox = new QListWidget(content);
    filesToAttachListBox->setObjectName("FilesToAttachListBox");
    filesToAttachListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    filesToAttachListBox->setTextElideMode(Qt::ElideMiddle);
    filesToAttachListBox->setFixedHeight(90);
    grid->addWidget(filesToAttachListBox, 0, 0, 1, 3);

    // The object name identifies the button from outside, for example in style sheets or
    // findChild; the caption is UTF-8 because of its umlauts.
    const auto button = [this](const char* name, const char* caption) {
        auto* created = new QPushButton(QString::fromUtf8(caption), content);
        created->setObjectName(name);
        return created;
    };
    moveUpButton = button("MoveUpButton", "Nach oben");
    attachFileButton = button("AttachFileButton", "Datei hinzufügen");
    removeSelectedButton = button("RemoveSelectedButton", "Eintrag entfernen");
    removeAllFilesToAttachButton = button("RemoveAllFilesToAttachButton", "Alle entfernen");
    moveDownButton = button("MoveDownButton", "Nach unten");
    grid->addWidget(moveUpButton, 1, 0);
    grid->addWidget(attachFileButton, 1, 1);
    grid->addWidget(removeSelectedButton, 1, 2);
    grid->addWidget(moveDownButton, 2, 0);
    grid->addWidget(removeAllFilesToAttachButton, 2, 2);

    // A click toggles the button first, and the signal then brings the arrow and the content into
    // line with it.
    connect(expander, &QToolButton::toggled, this, &AttachmentSection::setExpanded);
    connect(attachFileButton, &QPushButton::clicked, this, &AttachmentSection::chooseFiles);
    connect(moveUpButton, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(moveDownButton, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(removeSelectedButton, &QPushButton::clicked, this, &AttachmentSection::removeSelected);
    connect(removeAllFilesToAttachButton, &QPushButton::clicked, this, &AttachmentSection::clearFiles);
    // Selecting another row can change which moves are possible, so the buttons follow the
    // selection as well as the edits.
    connect(filesToAttachListBox, &QListWidget::itemSelectionChanged, this, &AttachmentSection::updateButtons);
    updateButtons();
}

QStringList AttachmentSection::files() const {
    QStringList paths;
    for (int row = 0; row < filesToAttachListBox->count(); ++row)
        paths << filesToAttachListBox->item(row)->data(Qt::UserRole).toString();
    return paths;
}

// Adds to the end and keeps what is there; a path given twice appears twice.
void AttachmentSection::appendFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        // Passing the list as parent appends the entry and gives the list ownership. The text
        // shows native separators, while the path itself is kept unchanged under Qt::UserRole, so
        // files() does not depend on the display.
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(path), filesToAttachListBox);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    updateButtons();
}

void AttachmentSection::clearFiles() {
    filesToAttachListBox->clear();
    updateButtons();
}

void AttachmentSection::setExpanded(bool expanded) {
    // Calling this from code emits toggled and enters the method a second time; that call finds
    // the state unchanged, emits nothing, and so the recursion ends.
    expander->setChecked(expanded);
    expander->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content->setVisible(expanded);
}

// The button holds the state. The visibility of the content would not do, because it is also false
// while the surrounding window is hidden.
bool AttachmentSection::isExpanded() const { return expander->isChecked(); }

QString AttachmentSection::startOfFileDialog() const {
    // The last chosen file (or a folder stored there) while it exists, else the home folder.
    const QString last = profile::readString(velmoraIni, "popup_settings", "merge_pdf");
    return !last.isEmpty() && QFileInfo::exists(last) ? last : QDir::homePath();
}

void AttachmentSection::chooseFiles() {
    const QStringList chosen =
        QFileDialog::getOpenFileNames(this, Localisation::text("client_title_pdf_select"), startOfFileDialog(),
                                      Localisation::text("client_label_pdf") + " (*.pdf)");
    // A cancelled dialog gives an empty list; the entries and the remembered path then stay as
    // they are.
    if (chosen.isEmpty()) return;
    appendFiles(chosen);
    try {
        // Of several chosen files only the first is remembered, and only after the entries were
        // added, so a failed write does not cost the user the selection.
        profile::writeString(velmoraIni, "popup_settings", "merge_pdf", chosen.first());
    } catch (const profile::WriteError&) {
        // Only the start of the next dialog is lost.
    }
}

void AttachmentSection::moveSelected(int step) {
    const int row = filesToAttachListBox->currentRow();
    const int target = row + step;
    // Without a current row, or at either end of the list, nothing moves. With three entries, row
    // 2 moved by 1 gives target 3, which is outside the list.
    if (row < 0 || target < 0 || target >= filesToAttachListBox->count()) return;
    // takeItem hands ownership to this method until insertItem gives it back. The target also fits
    // the shortened list: moving row 1 of three down leaves two entries, and inserting at 2 puts
    // it last.
    QListWidgetItem* item = filesToAttachListBox->takeItem(row);
    filesToAttachListBox->insertItem(target, item);
    // Selecting the moved entry again lets repeated clicks carry the same file further.
    filesToAttachListBox->setCurrentRow(target);
    updateButtons();
}

void AttachmentSection::removeSelected() {
    const int row = filesToAttachListBox->currentRow();
    if (row < 0) return;
    // The list no longer owns an entry that was taken out, so it is deleted here. Removing row 2
    // of three then selects min(2, 1) = 1, the new last entry.
    delete filesToAttachListBox->takeItem(row);
    // The entry that took its place, or the new last one, is selected.
    if (filesToAttachListBox->count() > 0)
        filesToAttachListBox->setCurrentRow(std::min(row, filesToAttachListBox->count() - 1));
    updateButtons();
}

void AttachmentSection::updateButtons() {
    const int count = filesToAttachListBox->count();
    const QList<QListWidgetItem*> selected = filesToAttachListBox->selectedItems();
    // Goes by the selection, not the current row, so with nothing selected the row is -1 and only
    // removing all entries can remain enabled.
    const int row = selected.isEmpty() ? -1 : filesToAttachListBox->row(selected.first());
    removeSelectedButton->setEnabled(row >= 0);
    removeAllFilesToAttachButton->setEnabled(count > 0);
    // With three entries, row 0 can only go down, row 1 both ways and row 2 only up; a single
    // entry cannot move.
    moveUpButton->setEnabled(count >= 2 && row > 0);
    moveDownButton->setEnabled(count >= 2 && row >= 0 && row < count - 1);
}
