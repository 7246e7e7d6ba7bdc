/*
 * Builds the settings form for a hot folder and passes the entered location and name to
 * HotFolder::create. The constructor wires two buttons: one fills the location field from a folder
 * dialog, the other creates the folder and reports the outcome in a notice. Both handlers work on
 * the same line edits, so a typed location and a picked one are treated alike.
 */
#include "client/intake/widgets/HotFolderPage.h"

#include "client/base/Localisation.h"
#include "client/intake/HotFolder.h"
#include "client/ui/UserNotice.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Only a reference to the layout is kept, so the caller's object must outlive the page.
HotFolderPage::HotFolderPage(const FolderLayout& folders, QWidget* parent) : QWidget(parent), folders(folders) {
    setObjectName("AppMenuPageHotFolder");
    auto* column = new QVBoxLayout(this);

    auto* header = new QLabel("~client_header_hotfolder", this);
    QFont headerFont = header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    header->setFont(headerFont);
    column->addWidget(header);
    // The paragraphs use the numbered keys client_text_hotfolder_1 to client_text_hotfolder_5, so
    // a sixth text needs a higher bound here.
    for (int line = 1; line <= 5; ++line) {
        auto* text = new QLabel(QString("~client_text_hotfolder_%1").arg(line), this);
        text->setWordWrap(true);
        column->addWidget(text);
    }

    hotFolderDirectoryEdit = new QLineEdit(this);
    hotFolderDirectoryEdit->setObjectName("HotFolderDirectoryEdit");
    auto* chooseButton = new QToolButton(this);
    chooseButton->setObjectName("HotFolderDirectoryButton");
    chooseButton->setText("…");
    connect(chooseButton, &QToolButton::clicked, this, &HotFolderPage::chooseLocation);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(hotFolderDirectoryEdit);
    locationRow->addWidget(chooseButton);
    hotFolderEdit = new QLineEdit("~client_label_hotfolder_default", this);
    hotFolderEdit->setObjectName("HotFolderEdit");
    auto* fields = new QFormLayout;
    fields->addRow(new QLabel("~client_label_hotfolder_location", this), locationRow);
    fields->addRow(new QLabel("~client_label_hotfolder_name", this), hotFolderEdit);
    column->addLayout(fields);

    auto* createButton = new QPushButton("~client_button_create_hotfolder", this);
    createButton->setObjectName("bsSkinButton4");
    connect(createButton, &QPushButton::clicked, this, &HotFolderPage::createHotFolder);
    column->addWidget(createButton, 0, Qt::AlignLeft);
    column->addStretch();
}

void HotFolderPage::createHotFolder() {
    // Whatever the result, its text key leads to a notice, so success and failure are reported the
    // same way.
    const HotFolder::CreateResult result =
        HotFolder::create(hotFolderDirectoryEdit->text(), hotFolderEdit->text(), folders.clientPdfFolder);
    showUserNotice(Localisation::text(HotFolder::resultTextKey(result)));
}

void HotFolderPage::chooseLocation() {
    // The dialog starts at the location now in the field. Cancelling returns an empty string,
    // which leaves the field as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), hotFolderDirectoryEdit->text());
    if (!folder.isEmpty()) hotFolderDirectoryEdit->setText(folder);
}
