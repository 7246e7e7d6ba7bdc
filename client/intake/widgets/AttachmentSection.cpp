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
    FilesToAttachListBox = new QListWidget(content);
    FilesToAttachListBox->setObjectName("FilesToAttachListBox");
    FilesToAttachListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FilesToAttachListBox->setTextElideMode(Qt::ElideMiddle);
    FilesToAttachListBox->setFixedHeight(90);
    grid->addWidget(FilesToAttachListBox, 0, 0, 1, 3);

    const auto button = [this](const char* name, const char* caption) {
        auto* created = new QPushButton(QString::fromUtf8(caption), content);
        created->setObjectName(name);
        return created;
    };
    MoveUpButton = button("MoveUpButton", "Nach oben");
    AttachFileButton = button("AttachFileButton", "Datei hinzufügen");
    RemoveSelectedButton = button("RemoveSelectedButton", "Eintrag entfernen");
    RemoveAllFilesToAttachButton = button("RemoveAllFilesToAttachButton", "Alle entfernen");
    MoveDownButton = button("MoveDownButton", "Nach unten");
    grid->addWidget(MoveUpButton, 1, 0);
    grid->addWidget(AttachFileButton, 1, 1);
    grid->addWidget(RemoveSelectedButton, 1, 2);
    grid->addWidget(MoveDownButton, 2, 0);
    grid->addWidget(RemoveAllFilesToAttachButton, 2, 2);

    connect(expander, &QToolButton::toggled, this, &AttachmentSection::setExpanded);
    connect(AttachFileButton, &QPushButton::clicked, this, &AttachmentSection::chooseFiles);
    connect(MoveUpButton, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(MoveDownButton, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(RemoveSelectedButton, &QPushButton::clicked, this, &AttachmentSection::removeSelected);
    connect(RemoveAllFilesToAttachButton, &QPushButton::clicked, this, &AttachmentSection::clearFiles);
    connect(FilesToAttachListBox, &QListWidget::itemSelectionChanged, this, &AttachmentSection::updateButtons);
    updateButtons();
}

QStringList AttachmentSection::files() const {
    QStringList paths;
    for (int row = 0; row < FilesToAttachListBox->count(); ++row)
        paths << FilesToAttachListBox->item(row)->data(Qt::UserRole).toString();
    return paths;
}

void AttachmentSection::appendFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(path), FilesToAttachListBox);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    updateButtons();
}

void AttachmentSection::clearFiles() {
    FilesToAttachListBox->clear();
    updateButtons();
}

void AttachmentSection::setExpanded(bool expanded) {
    expander->setChecked(expanded);
    expander->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content->setVisible(expanded);
}

bool AttachmentSection::isExpanded() const {
    return expander->isChecked();
}

QString AttachmentSection::startOfFileDialog() const {
    // The last chosen file (or a folder stored there) while it exists, else the home folder.
    const QString last = profile::readString(velmoraIni, "popup_settings", "merge_pdf");
    return !last.isEmpty() && QFileInfo::exists(last) ? last : QDir::homePath();
}

void AttachmentSection::chooseFiles() {
    const QStringList chosen =
        QFileDialog::getOpenFileNames(this, Localisation::text("client_title_pdf_select"), startOfFileDialog(),
                                      Localisation::text("client_label_pdf") + " (*.pdf)");
    if (chosen.isEmpty()) return;
    appendFiles(chosen);
    try {
        profile::writeString(velmoraIni, "popup_settings", "merge_pdf", chosen.first());
    } catch (const profile::WriteError&) {
        // Only the start of the next dialog is lost.
    }
}

void AttachmentSection::moveSelected(int step) {
    const int row = FilesToAttachListBox->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= FilesToAttachListBox->count()) return;
    QListWidgetItem* item = FilesToAttachListBox->takeItem(row);
    FilesToAttachListBox->insertItem(target, item);
    FilesToAttachListBox->setCurrentRow(target);
    updateButtons();
}

void AttachmentSection::removeSelected() {
    const int row = FilesToAttachListBox->currentRow();
    if (row < 0) return;
    delete FilesToAttachListBox->takeItem(row);
    // The entry that took its place, or the new last one, is selected.
    if (FilesToAttachListBox->count() > 0)
        FilesToAttachListBox->setCurrentRow(std::min(row, FilesToAttachListBox->count() - 1));
    updateButtons();
}

void AttachmentSection::updateButtons() {
    const int count = FilesToAttachListBox->count();
    const QList<QListWidgetItem*> selected = FilesToAttachListBox->selectedItems();
    const int row = selected.isEmpty() ? -1 : FilesToAttachListBox->row(selected.first());
    RemoveSelectedButton->setEnabled(row >= 0);
    RemoveAllFilesToAttachButton->setEnabled(count > 0);
    MoveUpButton->setEnabled(count >= 2 && row > 0);
    MoveDownButton->setEnabled(count >= 2 && row >= 0 && row < count - 1);
}
