/*
 * Lists the pending intake jobs, takes the user's choice of options and splitting mode, and passes
 * the selected job paths to the batch. startProcessing sets the processing flag, swaps the
 * choosing view for the progress view and stays in batch.run until the batch returns; endBatch
 * then restores the view, rescans and announces the end. While the flag is set, findAllFiles and a
 * second start return at once. cancelProcessing clears it, and that is how endBatch tells a
 * cancelled batch from a completed one. During the run the batch calls back through the hooks set
 * in startProcessing, and the run reads options and reports progress through the ProcessingHost
 * overrides at the end.
 */
#include "client/intake/widgets/RecognitionWizard.h"

#include "client/intake/LetterOptionDefaults.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/intake/IntakeJobs.h"
#include "client/intake/SplitBatch.h"
#include "client/intake/widgets/AttachmentSection.h"
#include "client/intake/widgets/PdfPrintWarningForm.h"
#include "client/recognition/CountryList.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/ui/UserNotice.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const char* const choosingCaption = "Wie sollen Ihre Briefe erkannt werden?";
const char* const processingCaption = "Verarbeite";
// The line break in this text does not reach the label: asParagraph turns it into a blank before
// each use.
const char* const helpStartText =
    "Bitte bewegen Sie die Maus über die Schaltfläche, zu der Sie eine Erklärung\nangezeigt bekommen möchten.";
// Fixes the width of the section column, so that hiding and showing sections changes the height of
// the window alone.
constexpr int wizardWidth = 401;
constexpr int maximumPagesPerLetter = 392;

QPushButton* namedButton(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    return button;
}

QCheckBox* namedCheckBox(const char* name, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

// The settings are kept by reference and must outlive the wizard. The main window is not made the
// parent; its pointer serves for centring.
RecognitionWizard::RecognitionWizard(Installation installation, const ServiceSettingsValues& settings,
                                     QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      installation(std::move(installation)),
      mainWindow(mainWindow),
      settings(settings) {
    setObjectName("ErkennungsartAuswahl");
    setAcceptDrops(true);
    buildWidgets();
    // Uses the member: the parameter of the same name was moved from in the initialiser list and
    // may no longer hold the paths.
    pdfPrintWarning = new PdfPrintWarningForm(this->installation.folders.velmoraIni(), this);
    processingTimer = new QTimer(this);
    processingTimer->setInterval(100);
    // The gauge moves while no page progress is known yet.
    connect(processingTimer, &QTimer::timeout, this, [this] {
        // With the range 0 to 100 the value runs 0, 2, ... 98 and returns to 0, a sweep of 50
        // ticks or about five seconds. The wrap asks the gauge for its maximum because
        // pageProgress replaces the range with a page count.
        const int next = processingGauge->value() + 2;
        processingGauge->setValue(next >= processingGauge->maximum() ? 0 : next);
    });
    // Must come last: it touches the sections, the gauge and the timer created above, and hides
    // the progress parts that buildWidgets leaves in the layout.
    restoreChoosingView();
}

RecognitionWizard::~RecognitionWizard() = default;

void RecognitionWizard::buildWidgets() {
    auto* outer = new QVBoxLayout(this);
    // Ties the window to the size its visible sections need, so that it shrinks and grows with
    // them and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(0, 0, 0, 0);
    sections = new QWidget(this);
    sections->setFixedWidth(wizardWidth);
    outer->addWidget(sections);
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(4, 4, 4, 4);

    filesToProcessGroupBox =
        new QGroupBox(QString::fromUtf8("Folgende Vorgänge stehen zur Verarbeitung aus"), sections);
    filesToProcessGroupBox->setObjectName("FilesToProcessGroupBox");
    auto* jobColumn = new QVBoxLayout(filesToProcessGroupBox);
    filesToProcessListBox = new QListWidget(filesToProcessGroupBox);
    filesToProcessListBox->setObjectName("FilesToProcessListBox");
    filesToProcessListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    filesToProcessListBox->setFixedHeight(110);
    jobColumn->addWidget(filesToProcessListBox);
    // The three buttons sit in a widget of their own so that the row can be hidden during
    // processing while the list above it stays visible.
    listButtons = new QWidget(filesToProcessGroupBox);
    auto* listButtonRow = new QHBoxLayout(listButtons);
    listButtonRow->setContentsMargins(0, 0, 0, 0);
    auto* SelectAllButton = namedButton("SelectAllButton", "Alle auswählen", listButtons);
    auto* UnSelectAllButton = namedButton("UnSelectAllButton", "Alle abwählen", listButtons);
    auto* DeleteButton = namedButton("DeleteButton", "löschen", listButtons);
    listButtonRow->addWidget(SelectAllButton);
    listButtonRow->addWidget(UnSelectAllButton);
    listButtonRow->addWidget(DeleteButton);
    jobColumn->addWidget(listButtons);
    column->addWidget(filesToProcessGroupBox);

    choiceRow = new QWidget(sections);
    auto* choiceLayout = new QHBoxLayout(choiceRow);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->setSpacing(4);
    auto* SettingsGroupBox = new QGroupBox("Sendeoptionen", choiceRow);
    SettingsGroupBox->setObjectName("SettingsGroupBox");
    auto* optionColumn = new QVBoxLayout(SettingsGroupBox);
    optionColumn->setContentsMargins(4, 4, 4, 4);
    colorCheckBox = namedCheckBox("ColorCheckBox", "Farbdruck", SettingsGroupBox);
    duplexCheckBox = namedCheckBox("DuplexCheckBox", "Beidseitig (Duplex)", SettingsGroupBox);
    c4CheckBox = namedCheckBox("C4CheckBox", "In C4-Briefkuvert", SettingsGroupBox);
    costCentreCheckBox = namedCheckBox("CostCentreCheckBox", "Kostenstelle", SettingsGroupBox);
    costCentreComboBox = new QComboBox(SettingsGroupBox);
    costCentreComboBox->setObjectName("KostenstellenComboBox");
    // Matches the unticked box above; from then on the toggled connection below keeps the two in
    // step, also when fillCostCentres sets the box.
    costCentreComboBox->setEnabled(false);
    costCentreComboBox->setMaximumWidth(130);
    for (QWidget* control : std::initializer_list<QWidget*>{colorCheckBox, duplexCheckBox, c4CheckBox,
                                                            costCentreCheckBox, costCentreComboBox})
        optionColumn->addWidget(control);
    optionColumn->addStretch();
    choiceLayout->addWidget(SettingsGroupBox, 0);

    auto* ProcessingChoisesGroupBox = new QGroupBox("Erkennungsart", choiceRow);
    ProcessingChoisesGroupBox->setObjectName("ProcessingChoisesGroupBox");
    auto* modeGrid = new QGridLayout(ProcessingChoisesGroupBox);
    modeGrid->setContentsMargins(4, 4, 4, 4);
    modeGrid->setHorizontalSpacing(2);
    allInOneButton = namedButton("AllInOneButton", "Alles in einen Brief", ProcessingChoisesGroupBox);
    autoButton = namedButton("AutoButton", "Automatische Erkennung", ProcessingChoisesGroupBox);
    // Enter splits by address: merging a whole mail merge into one letter is never the default.
    autoButton->setDefault(true);
    pageCountButton = namedButton("PageCountButton", "Jeder Brief umfasst Seiten", ProcessingChoisesGroupBox);
    // The spin box starts at 0, which means no count. Its start value sends no signal, so the
    // button has to be disabled here by hand.
    pageCountButton->setEnabled(false);
    pagesPerLetterSpinEdit = new QSpinBox(ProcessingChoisesGroupBox);
    pagesPerLetterSpinEdit->setObjectName("ProcessingMode3PageCountSpinEdit");
    pagesPerLetterSpinEdit->setRange(0, maximumPagesPerLetter);
    pagesPerLetterSpinEdit->setFixedWidth(52);
    separatorPageButton =
        namedButton("SeparatorPageButton", "Erkennung anhand von Trennseiten", ProcessingChoisesGroupBox);
    modeGrid->addWidget(allInOneButton, 0, 0, 1, 2);
    modeGrid->addWidget(autoButton, 1, 0, 1, 2);
    modeGrid->addWidget(pageCountButton, 2, 0);
    modeGrid->addWidget(pagesPerLetterSpinEdit, 2, 1);
    modeGrid->addWidget(separatorPageButton, 3, 0, 1, 2);
    // The mode buttons carry the longer captions.
    choiceLayout->addWidget(ProcessingChoisesGroupBox, 1);
    column->addWidget(choiceRow);

    attachments = new AttachmentSection(installation.folders.velmoraIni(), sections);
    column->addWidget(attachments);

    helpGroupBox = new QGroupBox("Hilfe", sections);
    helpGroupBox->setObjectName("HelpGroupBox");
    auto* helpColumn = new QVBoxLayout(helpGroupBox);
    helpLabel = new QLabel(asParagraph(QString::fromUtf8(helpStartText)), helpGroupBox);
    helpLabel->setObjectName("HelpLabel");
    helpLabel->setAlignment(Qt::AlignCenter);
    helpLabel->setWordWrap(true);
    helpLabel->setMinimumHeight(48);
    helpColumn->addWidget(helpLabel);
    column->addWidget(helpGroupBox);

    cancelProcessingGroupBox = new QGroupBox("Ihre Vorgänge werden verarbeitet", sections);
    cancelProcessingGroupBox->setObjectName("ChancelProcessingGroupBox");
    auto* cancelColumn = new QVBoxLayout(cancelProcessingGroupBox);
    cancelProcessingButton = namedButton("ChancelProcessingButton", "Verarbeitung abbrechen", cancelProcessingGroupBox);
    cancelColumn->addWidget(cancelProcessingButton);
    column->addWidget(cancelProcessingGroupBox);

    processStatusBar = new QWidget(sections);
    processStatusBar->setObjectName("ProcessStatusBar");
    auto* statusRow = new QHBoxLayout(processStatusBar);
    statusRow->setContentsMargins(0, 0, 0, 0);
    processingGauge = new QProgressBar(processStatusBar);
    processingGauge->setObjectName("ProcessingGauge");
    processingGauge->setTextVisible(true);
    statusRow->addWidget(processingGauge);
    column->addWidget(processStatusBar);

    addHelpText(allInOneButton, "Alle empfangenen Seiten werden zu einem Brief zusammengefasst.");
    addHelpText(autoButton,
                "Es wird versucht die einzelnen Briefe automatisch, anhand des Vorkommens\neiner "
                "Postleitzahl im Bereich des Adressfensters, zu erkennen.");
    addHelpText(pageCountButton, "Trennt die Briefe anhand einer von Ihnen angegebenen festen Seitenanzahl.");
    addHelpText(separatorPageButton,
                "Wenn Sie nach jedem Brief eine Trennseite, auf der der Text \"#BRIEFENDE#\"\n"
                "vorhanden ist, eingefügt haben, wählen Sie bitte diese Erkennungsart.");
    addHelpText(DeleteButton, QString::fromUtf8("Löscht alle ausgewählten Vorgänge."));
    addHelpText(SelectAllButton, QString::fromUtf8("Wählt alle unverarbeiteten Vorgänge aus."));
    addHelpText(UnSelectAllButton, Localisation::text("client_text_deselect"));
    for (QWidget* control : std::initializer_list<QWidget*>{filesToProcessGroupBox, filesToProcessListBox})
        addHelpText(control, Localisation::text("client_text_wizard_operations"));
    for (QWidget* control : std::initializer_list<QWidget*>{SettingsGroupBox, cancelProcessingGroupBox})
        addHelpText(control, Localisation::text("client_text_wizard_options"));
    addHelpText(attachments, Localisation::text("client_text_wizard_pdf"));

    connect(allInOneButton, &QPushButton::clicked, this, [this] { startProcessing(RecognitionMode::AllInOne); });
    connect(autoButton, &QPushButton::clicked, this, [this] { startProcessing(RecognitionMode::Automatic); });
    connect(separatorPageButton, &QPushButton::clicked, this,
            [this] { startProcessing(RecognitionMode::SeparatorPages); });
    connect(pageCountButton, &QPushButton::clicked, this, [this] { startProcessing(RecognitionMode::FixedPageCount); });
    connect(pagesPerLetterSpinEdit, &QSpinBox::valueChanged, this, &RecognitionWizard::pageCountChanged);
    connect(costCentreCheckBox, &QCheckBox::toggled, costCentreComboBox, &QWidget::setEnabled);
    connect(SelectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(UnSelectAllButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(DeleteButton, &QPushButton::clicked, this, &RecognitionWizard::deleteSelectedJobs);
    connect(cancelProcessingButton, &QPushButton::clicked, this, &RecognitionWizard::cancelProcessing);
}

// Stores the text under the control's address and routes the control's events through eventFilter.
// Both are needed: without the filter the wizard would not see the pointer enter, and without the
// entry eventFilter would pass the event over.
void RecognitionWizard::addHelpText(QWidget* control, const QString& text) {
    helpTexts.insert(control, asParagraph(text));
    control->installEventFilter(this);
}

// A run of several breaks becomes a single blank, so "a", two line breaks and "b" give "a b". The
// first alternative of the pattern matches the break spelled out as the characters backslash, r,
// backslash, n.
QString RecognitionWizard::asParagraph(QString text) {
    // The label wraps the text to its width; a line break of its own would break it raggedly.
    static const QRegularExpression lineBreaks(QStringLiteral("(\\\\r\\\\n|\\r\\n|\\r|\\n)+"));
    return text.replace(lineBreaks, QStringLiteral(" "));
}

// Handles the help texts alone and passes each event on, so the controls behave as usual. The cast
// to QWidget holds because addHelpText is the one place that fills helpTexts, and it takes
// widgets.
bool RecognitionWizard::eventFilter(QObject* watched, QEvent* event) {
    if (helpTexts.contains(watched)) {
        if (event->type() == QEvent::Enter) helpLabel->setText(helpTexts.value(watched));
        // Leaving a control, the pointer is back over the control around it.
        if (event->type() == QEvent::Leave) helpLabel->setText(helpTextAround(static_cast<QWidget*>(watched)));
    }
    return QWidget::eventFilter(watched, event);
}

// The search starts at the parent, not at the control itself. From the delete button it passes the
// button row, which has no text, and ends at the job group's text; from the automatic button it
// finds none up to the window and gives the start text.
QString RecognitionWizard::helpTextAround(QWidget* control) const {
    for (QWidget* around = control->parentWidget(); around; around = around->parentWidget())
        if (helpTexts.contains(around)) return helpTexts.value(around);
    return asParagraph(QString::fromUtf8(helpStartText));
}

// showEvent refills the cost centres but does not call this, so showing the wizard again does not
// by itself undo the user's ticks here.
void RecognitionWizard::presetOptions() {
    const LetterOptionDefaults defaults = LetterOptionDefaults::load(installation.folders.velmoraIni());
    colorCheckBox->setChecked(defaults.colour);
    duplexCheckBox->setChecked(defaults.duplex);
    c4CheckBox->setChecked(defaults.c4);
}

void RecognitionWizard::fillCostCentres() {
    // The defined names; a default one is chosen with its box ticked, so that
    // new letters get it. "Ohne" stands in the list only when there is no name.
    const QString ini = installation.folders.velmoraIni();
    // Empty names are dropped before the default position is applied, so the position counts the
    // remaining names.
    QStringList names = costcentres::fromStoredValue(profile::readString(ini, "userdata", "costcentre"));
    names.removeAll(QString());
    costCentreCheckBox->setChecked(false);
    costCentreComboBox->clear();
    costCentreComboBox->addItems(names);
    // The stored position counts from 1, and a missing value means the first name. With three
    // names, 2 selects index 1 and ticks the box; 0 or 4 leaves the box unticked, and
    // costCentreChoice then yields no cost centre whatever the list shows.
    const int defaultPosition = profile::readInt(ini, "userdata", "defaultcostcentre", 1);
    if (defaultPosition >= 1 && defaultPosition <= names.size()) {
        costCentreComboBox->setCurrentIndex(defaultPosition - 1);
        costCentreCheckBox->setChecked(true);
    }
    if (names.isEmpty()) costCentreComboBox->addItem("Ohne");
    if (costCentreComboBox->currentIndex() < 0) costCentreComboBox->setCurrentIndex(0);
}

// An empty result stands for no cost centre. It comes from an unticked box as well as from the
// entry "Ohne" in either case of letters, so a cost centre defined under that name counts as none
// too.
QString RecognitionWizard::costCentreChoice() const {
    if (!costCentreCheckBox->isChecked()) return {};
    const QString chosen = costCentreComboBox->currentText();
    return chosen.compare("Ohne", Qt::CaseInsensitive) == 0 ? QString() : chosen;
}

// Runs on each change of the spin box. Going from 0 to 3 moves the default from the automatic
// button to the page count button, and going back to 0 returns it and disables the page count
// button.
void RecognitionWizard::pageCountChanged(int pages) {
    // A count makes its button usable and the default one; the other modes stay as they were.
    const bool fixedCount = pages > 0;
    pageCountButton->setEnabled(fixedCount);
    pageCountButton->setDefault(fixedCount);
    autoButton->setDefault(!fixedCount);
}

void RecognitionWizard::findAllFiles() {
    // A running batch works off the entries it has; it scans again when it ends.
    if (processing) return;
    // Holds back repainting while the list is emptied and refilled. The rebuild also drops the
    // user's selection.
    filesToProcessListBox->setUpdatesEnabled(false);
    filesToProcessListBox->clear();
    for (const QString& path : findIntakeJobs(installation.folders)) {
        // Passing the list as parent adds the entry and makes the list its owner. The path stored
        // with it identifies the job for deleting, starting and removing; the caption is for
        // display.
        auto* entry = new QListWidgetItem(intakeJobCaption(path), filesToProcessListBox);
        entry->setData(Qt::UserRole, path);
    }
    filesToProcessListBox->setUpdatesEnabled(true);
}

// Counts the list entries, not the files in the folders: it is as recent as the last findAllFiles,
// less the jobs that ended since.
int RecognitionWizard::jobCount() const { return filesToProcessListBox->count(); }

void RecognitionWizard::selectAll(bool selected) {
    for (int row = 0; row < filesToProcessListBox->count(); ++row)
        filesToProcessListBox->item(row)->setSelected(selected);
}

// With nothing selected, the first job is selected and returned, so both starting and deleting
// then act on that one. The result is empty when the list is empty. The rows are walked instead of
// returning selectedItems() so that the jobs come in list order, which is the order they are
// processed in.
QList<QListWidgetItem*> RecognitionWizard::selectedJobs() {
    if (filesToProcessListBox->count() > 0 && filesToProcessListBox->selectedItems().isEmpty())
        filesToProcessListBox->item(0)->setSelected(true);
    QList<QListWidgetItem*> selected;
    for (int row = 0; row < filesToProcessListBox->count(); ++row)
        if (filesToProcessListBox->item(row)->isSelected()) selected << filesToProcessListBox->item(row);
    return selected;
}

void RecognitionWizard::deleteSelectedJobs() {
    for (QListWidgetItem* entry : selectedJobs()) QFile::remove(entry->data(Qt::UserRole).toString());
    // Rebuilding from the folders instead of taking out rows keeps a job listed whose file could
    // not be deleted. The entry pointers from the loop above are invalid after this call.
    findAllFiles();
    if (jobCount() == 0) close();
}

// Runs the whole batch before it returns. The checks come first, while the choosing view is still
// up, so each early return leaves the wizard as it was.
void RecognitionWizard::startProcessing(RecognitionMode mode) {
    if (processing) return;
    const FolderLayout& folders = installation.folders;
    // Has to succeed before the environment below is built, since that takes the loaded country
    // list.
    if (QString error; !EnsureCountryList(folders.programFolder, folders.appDataFolder, &error)) {
        showUserNotice(error);
        return;
    }
    const QString ini = folders.velmoraIni();
    try {
        LetterOptionDefaults{colorCheckBox->isChecked(), duplexCheckBox->isChecked(), c4CheckBox->isChecked()}.save(
            ini);
    } catch (const profile::WriteError&) {
        // The options only come back differently at the next start.
    }
    // Read once here and passed to the hook by value, so the stored setting holds for the whole
    // batch. The box in the notice itself is asked anew for each job.
    const bool noticeSwitchedOff = profile::readBool(ini, "noticed", "pdfprintwarning", false);
    if (jobCount() == 0) return;

    // The batch gets paths and not list entries, because the entries are deleted one by one as
    // their jobs end and the list may be rebuilt after a cancel.
    QStringList jobPaths;
    for (QListWidgetItem* entry : selectedJobs()) jobPaths << entry->data(Qt::UserRole).toString();

    // Set for the whole batch, so that no intake refresh rebuilds the list
    // while its entries are being worked off.
    processing = true;
    showProcessingView();
    // One set of values serves all selected jobs. The page count goes along in every mode and is 0
    // when the user set none.
    const SplitJob job{{}, mode, pagesPerLetterSpinEdit->value(), {}, folders.tempFolder};
    const SplitEnvironment environment{folders.mainDb(), installation.softwareName, installation.addressPattern,
                                       loadedCountryList()};
    SplitBatch::Hooks hooks;
    hooks.declined = [this, noticeSwitchedOff](const QString& jobPath) {
        return printJobDeclined(jobPath, noticeSwitchedOff);
    };
    hooks.jobEnded = [this](const QString& jobPath, bool stored) {
        if (stored) emit registerReloadRequested();
        // The entry is looked up by its job: the list may have been rebuilt meanwhile.
        for (int row = 0; row < filesToProcessListBox->count(); ++row) {
            if (filesToProcessListBox->item(row)->data(Qt::UserRole).toString() != jobPath) continue;
            // takeItem hands the entry over to the caller, so it has to be deleted here.
            delete filesToProcessListBox->takeItem(row);
            break;
        }
        QApplication::processEvents();
    };
    // Window events are still handled during this call, so a cancel, a close or a dropped file can
    // arrive before it returns.
    batch.run(jobPaths, job, environment, mainConnection, hooks);
    endBatch();
}

void RecognitionWizard::endBatch() {
    // Must be read before restoreChoosingView, which clears the flag in either case. That clearing
    // in turn has to come before findAllFiles, which would otherwise return without scanning.
    const bool cancelled = !processing;
    restoreChoosingView();
    findAllFiles();
    // A cancelled batch deletes letters its run had stored, so the register has to be read again.
    // After a cancel the wizard is not closed from here, even with an empty list.
    if (cancelled) emit registerReloadRequested();
    emit processingFinished();
    if (!cancelled && jobCount() == 0) close();
}

// True means that the job is to be skipped and its file is gone. A job "letter.pdf.ps" brings up
// the notice; "letter.ps" in a folder without "pdf" in its path, or a job with another suffix, is
// processed without asking.
bool RecognitionWizard::printJobDeclined(const QString& jobPath, bool noticeSwitchedOff) {
    // A print job named like a PDF file was probably a PDF sent to the printer.
    const bool printJob = QFileInfo(jobPath).suffix().compare("ps", Qt::CaseInsensitive) == 0;
    if (!printJob || noticeSwitchedOff || pdfPrintWarning->noticeSwitchedOff() ||
        !jobPath.contains("pdf", Qt::CaseInsensitive))
        return false;
    if (pdfPrintWarning->exec() == QDialog::Accepted) return false;
    // Without this the rescan at the end of the batch would list the declined job again.
    QFile::remove(jobPath);
    return true;
}

// Clearing the flag marks the batch as cancelled for endBatch and lets findAllFiles rebuild the
// list again. closeEvent also calls this when no batch is running; the flag is false already then.
void RecognitionWizard::cancelProcessing() {
    processing = false;
    batch.cancel();
}

// The job list stays visible, so the user sees the jobs disappear as they end. The attachment
// section is merely hidden: its files are still read by startOfRun.
void RecognitionWizard::showProcessingView() {
    listButtons->hide();
    choiceRow->hide();
    attachments->hide();
    helpGroupBox->hide();
    cancelProcessingGroupBox->show();
    processingTimer->start();
    processStatusBar->show();
    adjustSize();
    // The mode button that was pressed has just been hidden, so the focus moves to the one button
    // left.
    cancelProcessingButton->setFocus();
    setWindowTitle(processingCaption);
    // Lets the new view be painted before the batch starts.
    QApplication::processEvents();
}

// Serves both the constructor and the end of a batch. It empties the attachment list, so appended
// files hold for one batch and have to be chosen again for the next.
void RecognitionWizard::restoreChoosingView() {
    processing = false;
    attachments->clearFiles();
    attachments->setExpanded(false);
    processingTimer->stop();
    processStatusBar->hide();
    processingGauge->setFormat(QString());
    // pageProgress leaves the range at the last job's page count; the sweep of the next batch
    // starts again from 0 to 100.
    processingGauge->setRange(0, 100);
    processingGauge->setValue(0);
    cancelProcessingGroupBox->hide();
    choiceRow->show();
    attachments->show();
    helpGroupBox->show();
    listButtons->show();
    adjustSize();
    setWindowTitle(QString::fromUtf8(choosingCaption));
    QApplication::processEvents();
}

// Works with the frame, title bar included, because move() positions the frame and not the inner
// area. The size must be settled first, which is why showEvent adjusts it before the call.
void RecognitionWizard::centreOnMainWindow() {
    if (!mainWindow) return;
    QRect frame = frameGeometry();
    frame.moveCenter(mainWindow->frameGeometry().center());
    move(frame.topLeft());
}

void RecognitionWizard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. The user's choices and the window position are kept then.
    if (event->spontaneous()) return;
    // A running batch may still need the appended files for its next run.
    if (!processing) {
        attachments->clearFiles();
        attachments->setExpanded(false);
    }
    // Read anew at each such show, so changed cost centres appear; a choice made earlier gives way
    // to the default one.
    fillCostCentres();
    adjustSize();
    centreOnMainWindow();
    Log::debug(QStringLiteral("Der Erkennungsassistent zeigt %1 Vorgänge").arg(jobCount()));
    emit shownForChoosing();
}

// Closing during a batch cancels it. The signal goes out when entries are left in the list, with
// their number, so that the jobs can be offered elsewhere.
void RecognitionWizard::closeEvent(QCloseEvent* event) {
    cancelProcessing();
    QWidget::closeEvent(event);
    if (jobCount() > 0) emit closedWithJobsPending(jobCount());
}

// Reached where no child widget has taken the press itself.
void RecognitionWizard::mousePressEvent(QMouseEvent* event) {
    // A press on the window background moves the window.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    QWidget::mousePressEvent(event);
}

// Takes any drag that carries URLs; which of them are usable is decided in dropEvent.
void RecognitionWizard::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Of "A.PDF", "b.txt" and a web address, the first alone is appended, with its spelling kept. If
// no local PDF file is among them, the section is not opened.
void RecognitionWizard::dropEvent(QDropEvent* event) {
    QStringList pdfFiles;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().toLower().endsWith(".pdf")) pdfFiles << url.toLocalFile();
    event->acceptProposedAction();
    if (pdfFiles.isEmpty()) return;
    attachments->appendFiles(pdfFiles);
    attachments->setExpanded(true);
}

// Reads the controls when the run asks for them, not when the mode button was pressed. The mode
// and page count are not part of this; they travel in the SplitJob.
WizardSnapshot RecognitionWizard::startOfRun() {
    WizardSnapshot snapshot;
    snapshot.colour = colorCheckBox->isChecked();
    snapshot.duplex = duplexCheckBox->isChecked();
    snapshot.c4 = c4CheckBox->isChecked();
    snapshot.attachments = attachments->files();
    snapshot.costCentre = costCentreChoice();
    snapshot.paperName = newLetterStationery;
    snapshot.latestProcessingDate = settings.latestProcessingDate;
    return snapshot;
}

// Starts the sweep again after pageProgress of an earlier job stopped it. The range is not reset
// here, so until the next page progress the sweep wraps at that job's page count.
void RecognitionWizard::jobNameKnown(const QString& progressText) {
    processingTimer->start();
    processingGauge->setFormat(progressText);
}

void RecognitionWizard::pageProgress(const QString& progressText, int page, int pageCount) {
    processingGauge->setFormat(progressText);
    // Stopped so that the next tick does not overwrite the real position. Page 3 of 12 then fills
    // a quarter of the gauge.
    processingTimer->stop();
    processingGauge->setRange(0, pageCount);
    processingGauge->setValue(page);
}

// No value means that the user cancelled; an empty password confirmed with OK comes back as an
// empty string, so the caller can tell the two apart.
std::optional<QString> RecognitionWizard::askPassword(const QString& caption, const QString& prompt) {
    bool entered = false;
    const QString password = QInputDialog::getText(this, caption, prompt, QLineEdit::Password, QString(), &entered);
    return entered ? std::optional(password) : std::nullopt;
}

void RecognitionWizard::showNotice(const QString& text) { showUserNotice(text); }
