/*
 * Lets the user edit stationery sets, each in a framed panel whose widgets are the only store of
 * its values on the page. showPanels fills the page through addPanel, which the add button calls
 * too, and panels reads the widgets back by their object names. panelWidgets lists the live panels
 * in the order of the layout; adding, deleting and reading panels all go through it.
 */
#include "client/register/widgets/StationeryPage.h"

#include "client/base/Localisation.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int wheelStep = 20;

// A caption and below it a path edit with its "Datei auswählen" and clear
// buttons, in rows `row` and `row` + 1 of the grid: the captions are long,
// beside the edits they would leave the edits no room.
QLineEdit* pathRow(QGridLayout* grid, int row, const QString& caption, const char* name, const QString& path) {
    QWidget* panel = grid->parentWidget();
    auto* edit = new QLineEdit(path, panel);
    edit->setObjectName(name);
    auto* choose = new QPushButton(QStringLiteral("Datei auswählen"), panel);
    auto* clear = new QPushButton(QStringLiteral("X"), panel);
    clear->setToolTip(QStringLiteral("Leeren"));
    clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* label = new QLabel(caption, panel);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0, 1, 3);
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(choose, row + 1, 1);
    grid->addWidget(clear, row + 1, 2);
    QObject::connect(clear, &QPushButton::clicked, edit, &QLineEdit::clear);
    // With the edit as context the connection ends with it, so the captured pointer is not used
    // after its deletion. The dialog starts in the folder of the present path, for /a/b.pdf in /a,
    // and in the home folder when the edit is empty.
    QObject::connect(choose, &QPushButton::clicked, edit, [edit] {
        const QString file =
            QFileDialog::getOpenFileName(edit->window(), Localisation::text("client_text_stationary_choose"),
                                         edit->text().isEmpty() ? QDir::homePath() : QFileInfo(edit->text()).path(),
                                         Localisation::text("client_label_pdf") + " (*.pdf)");
        // A cancelled dialog returns an empty string; the path entered before then stays.
        if (!file.isEmpty()) edit->setText(file);
    });
    return edit;
}

}  // namespace

StationeryPage::StationeryPage(QWidget* parent) : QWidget(parent) {
    setObjectName("AppMenuPagePaper");
    auto* column = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("Hier legen Sie Briefpapiersätze an: eine PDF-Datei für die erste Seite und eine für alle "
                       "weiteren Seiten eines Briefes. Die Briefe werden auf dieses Briefpapier gedruckt."),
        this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    auto* addButton = new QPushButton(QStringLiteral("Weiteres Briefpapier hinzufügen"), this);
    addButton->setObjectName("AddPaperButton");
    column->addWidget(addButton, 0, Qt::AlignLeft);
    scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    auto* list = new QWidget(scrollArea);
    panelColumn = new QVBoxLayout(list);
    // The stretch stays the last item and takes the spare height, so that a few panels sit at the
    // top at their own height.
    panelColumn->addStretch();
    scrollArea->setWidget(list);
    scrollArea->verticalScrollBar()->setSingleStep(wheelStep);
    column->addWidget(scrollArea, 1);
    connect(addButton, &QPushButton::clicked, this, [this] { addPanel(); });
}

QWidget* StationeryPage::addPanel(const StationeryPanel& values) {
    auto* panel = new QFrame(scrollArea->widget());
    panel->setObjectName("PaperPanel");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    auto* name = new QLineEdit(values.set.name, panel);
    name->setObjectName("PaperNameEdit");
    auto* nameLabel = new QLabel(QStringLiteral("Im Menü anzeigen als:"), panel);
    nameLabel->setBuddy(name);
    grid->addWidget(nameLabel, 0, 0, 1, 3);
    grid->addWidget(name, 1, 0);
    QLineEdit* first = pathRow(grid, 2, QStringLiteral("Briefpapierdatei für die jeweils erste Seite:"),
                               "PaperFirstPageEdit", values.set.firstPagePath);
    QLineEdit* other = pathRow(grid, 4, QStringLiteral("Briefpapierdatei für alle jeweils weiteren Seiten:"),
                               "PaperOtherPagesEdit", values.set.otherPagesPath);
    auto* same = new QPushButton(QStringLiteral("Dieselbe Datei wie oben"), panel);
    grid->addWidget(same, 6, 0, Qt::AlignLeft);
    auto* isDefault =
        new QCheckBox(QStringLiteral("Dieses Briefpapier bei neuen Sendungen automatisch auswählen"), panel);
    isDefault->setObjectName("PaperDefaultCheckBox");
    // Set before toggled is connected, so filling a panel does not uncheck the others.
    isDefault->setChecked(values.isDefault);
    grid->addWidget(isDefault, 7, 0, 1, 3);
    auto* remove = new QPushButton(QStringLiteral("Briefpapier löschen"), panel);
    remove->setObjectName("PaperDeleteButton");
    grid->addWidget(remove, 8, 0, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);

    connect(same, &QPushButton::clicked, other, [first, other] { other->setText(first->text()); });
    connect(isDefault, &QCheckBox::toggled, this, [this, panel](bool checked) {
        if (checked) defaultChecked(panel);
    });
    connect(remove, &QPushButton::clicked, this, [this, panel] {
        // Out of the list first, so that panels and defaultChecked no longer see it. The panel
        // itself goes only when control is back in the event loop, because the button whose click
        // is being handled is its child.
        panelWidgets.removeOne(panel);
        panel->deleteLater();
    });
    // Before the closing stretch: with two panels the layout counts 3 items, so the new one goes
    // in at index 2, matching its place at the end of panelWidgets.
    panelColumn->insertWidget(panelColumn->count() - 1, panel);
    panelWidgets << panel;
    return panel;
}

void StationeryPage::defaultChecked(QWidget* panel) {
    // Only one set can be the default.
    for (QWidget* other : panelWidgets) {
        // This emits toggled(false), which the handler in addPanel ignores, so the calls do not
        // recurse.
        if (other != panel) other->findChild<QCheckBox*>("PaperDefaultCheckBox")->setChecked(false);
    }
}

void StationeryPage::showPanels(const QList<StationeryPanel>& panels) {
    // Deletes at once, which also takes the panels out of the layout. A panel whose delete button
    // was clicked has already left the list and is not deleted twice.
    qDeleteAll(panelWidgets);
    panelWidgets.clear();
    for (const StationeryPanel& panel : panels) addPanel(panel);
}

QList<StationeryPanel> StationeryPage::panels() const {
    QList<StationeryPanel> result;
    for (const QWidget* panel : panelWidgets) {
        // The object names repeat from panel to panel, but each search covers only the children of
        // one panel. The inner braces fill the set by position, so their order must match its
        // fields.
        result << StationeryPanel{{panel->findChild<QLineEdit*>("PaperNameEdit")->text(),
                                   panel->findChild<QLineEdit*>("PaperFirstPageEdit")->text(),
                                   panel->findChild<QLineEdit*>("PaperOtherPagesEdit")->text()},
                                  panel->findChild<QCheckBox*>("PaperDefaultCheckBox")->isChecked()};
    }
    return result;
}

void StationeryPage::enterEvent(QEnterEvent* event) {
    // The list takes the keyboard when the pointer enters the page.
    scrollArea->setFocus();
    QWidget::enterEvent(event);
}
