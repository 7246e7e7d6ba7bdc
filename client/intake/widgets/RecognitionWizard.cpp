#include "client/intake/widgets/RecognitionWizard.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/ui/UserNotice.h"
#include "client/intake/widgets/AttachmentSection.h"
#include "client/recognition/CountryList.h"
#include "client/intake/IntakeJobs.h"
#include "client/intake/widgets/PdfPrintWarningForm.h"
#include "client/intake/ProcessingThread.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/MailingDeletion.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const char* const choosingCaption = "Wie sollen Ihre Briefe erkannt werden?";
const char* const processingCaption = "Verarbeite";
const char* const helpStartText =
    "Bitte bewegen Sie die Maus über die Schaltfläche, zu der Sie eine Erklärung\nangezeigt bekommen möchten.";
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

TErkennungsartAuswahl::TErkennungsartAuswahl(Installation installation, const ServiceSettingsValues& settings,
                                             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      installation(std::move(installation)),
      settings(settings) {
    setObjectName("ErkennungsartAuswahl");
    setAcceptDrops(true);
    buildWidgets();
    pdfPrintWarning = new TPdfPrintWarningForm(this->installation.folders.velmoraIni(), this);
    ProcessingTimer = new QTimer(this);
    ProcessingTimer->setInterval(100);
    // The gauge moves while no page progress is known yet.
    connect(ProcessingTimer, &QTimer::timeout, this, [this] {
        const int next = ProcessingGauge->value() + 2;
        ProcessingGauge->setValue(next >= ProcessingGauge->maximum() ? 0 : next);
    });
    restoreChoosingView();
}

TErkennungsartAuswahl::~TErkennungsartAuswahl() = default;

void TErkennungsartAuswahl::buildWidgets() {
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(0, 0, 0, 0);
    sections = new QWidget(this);
    sections->setFixedWidth(wizardWidth);
    outer->addWidget(sections);
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(4, 4, 4, 4);

    FilesToProcessGroupBox = new QGroupBox(QString::fromUtf8("Folgende Vorgänge stehen zur Verarbeitung aus"), sections);
    FilesToProcessGroupBox->setObjectName("FilesToProcessGroupBox");
    auto* jobColumn = new QVBoxLayout(FilesToProcessGroupBox);
    FilesToProcessListBox = new QListWidget(FilesToProcessGroupBox);
    FilesToProcessListBox->setObjectName("FilesToProcessListBox");
    FilesToProcessListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FilesToProcessListBox->setFixedHeight(110);
    jobColumn->addWidget(FilesToProcessListBox);
    listButtons = new QWidget(FilesToProcessGroupBox);
    auto* listButtonRow = new QHBoxLayout(listButtons);
    listButtonRow->setContentsMargins(0, 0, 0, 0);
    auto* SelectAllButton = namedButton("SelectAllButton", "Alle auswählen", listButtons);
    auto* UnSelectAllButton = namedButton("UnSelectAllButton", "Alle abwählen", listButtons);
    auto* DeleteButton = namedButton("DeleteButton", "löschen", listButtons);
    listButtonRow->addWidget(SelectAllButton);
    listButtonRow->addWidget(UnSelectAllButton);
    listButtonRow->addWidget(DeleteButton);
    jobColumn->addWidget(listButtons);
    column->addWidget(FilesToProcessGroupBox);

    choiceRow = new QWidget(sections);
    auto* choiceLayout = new QHBoxLayout(choiceRow);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->setSpacing(4);
    auto* SettingsGroupBox = new QGroupBox("Sendeoptionen", choiceRow);
    SettingsGroupBox->setObjectName("SettingsGroupBox");
    auto* optionColumn = new QVBoxLayout(SettingsGroupBox);
    optionColumn->setContentsMargins(4, 4, 4, 4);
    ColorCheckBox = namedCheckBox("ColorCheckBox", "Farbdruck", SettingsGroupBox);
    DuplexCheckBox = namedCheckBox("DuplexCheckBox", "Beidseitig (Duplex)", SettingsGroupBox);
    C4CheckBox = namedCheckBox("C4CheckBox", "In C4-Briefkuvert", SettingsGroupBox);
    CostCentreCheckBox = namedCheckBox("CostCentreCheckBox", "Kostenstelle", SettingsGroupBox);
    KostenstellenComboBox = new QComboBox(SettingsGroupBox);
    KostenstellenComboBox->setObjectName("KostenstellenComboBox");
    KostenstellenComboBox->setEnabled(false);
    KostenstellenComboBox->setMaximumWidth(130);
    for (QWidget* control : std::initializer_list<QWidget*>{ColorCheckBox, DuplexCheckBox, C4CheckBox,
                                                            CostCentreCheckBox, KostenstellenComboBox})
        optionColumn->addWidget(control);
    optionColumn->addStretch();
    choiceLayout->addWidget(SettingsGroupBox, 0);

    auto* ProcessingChoisesGroupBox = new QGroupBox("Erkennungsart", choiceRow);
    ProcessingChoisesGroupBox->setObjectName("ProcessingChoisesGroupBox");
    auto* modeGrid = new QGridLayout(ProcessingChoisesGroupBox);
    modeGrid->setContentsMargins(4, 4, 4, 4);
    modeGrid->setHorizontalSpacing(2);
    AllInOneButton = namedButton("AllInOneButton", "Alles in einen Brief", ProcessingChoisesGroupBox);
    AllInOneButton->setDefault(true);
    AutoButton = namedButton("AutoButton", "Automatische Erkennung", ProcessingChoisesGroupBox);
    PageCountButton = namedButton("PageCountButton", "Jeder Brief umfasst Seiten", ProcessingChoisesGroupBox);
    PageCountButton->setEnabled(false);
    ProcessingMode3PageCountSpinEdit = new QSpinBox(ProcessingChoisesGroupBox);
    ProcessingMode3PageCountSpinEdit->setObjectName("ProcessingMode3PageCountSpinEdit");
    ProcessingMode3PageCountSpinEdit->setRange(0, maximumPagesPerLetter);
    ProcessingMode3PageCountSpinEdit->setFixedWidth(52);
    SeparatorPageButton =
        namedButton("SeparatorPageButton", "Erkennung anhand von Trennseiten", ProcessingChoisesGroupBox);
    modeGrid->addWidget(AllInOneButton, 0, 0, 1, 2);
    modeGrid->addWidget(AutoButton, 1, 0, 1, 2);
    modeGrid->addWidget(PageCountButton, 2, 0);
    modeGrid->addWidget(ProcessingMode3PageCountSpinEdit, 2, 1);
    modeGrid->addWidget(SeparatorPageButton, 3, 0, 1, 2);
    // The mode buttons carry the longer captions.
    choiceLayout->addWidget(ProcessingChoisesGroupBox, 1);
    column->addWidget(choiceRow);

    attachments = new AttachmentSection(installation.folders.velmoraIni(), sections);
    column->addWidget(attachments);

    HelpGroupBox = new QGroupBox("Hilfe", sections);
    HelpGroupBox->setObjectName("HelpGroupBox");
    auto* helpColumn = new QVBoxLayout(HelpGroupBox);
    HelpLabel = new QLabel(QString::fromUtf8(helpStartText), HelpGroupBox);
    HelpLabel->setObjectName("HelpLabel");
    HelpLabel->setAlignment(Qt::AlignCenter);
    HelpLabel->setWordWrap(true);
    HelpLabel->setMinimumHeight(48);
    helpColumn->addWidget(HelpLabel);
    column->addWidget(HelpGroupBox);

    ChancelProcessingGroupBox = new QGroupBox("Ihre Vorgänge werden verarbeitet", sections);
    ChancelProcessingGroupBox->setObjectName("ChancelProcessingGroupBox");
    auto* cancelColumn = new QVBoxLayout(ChancelProcessingGroupBox);
    ChancelProcessingButton = namedButton("ChancelProcessingButton", "Verarbeitung abbrechen", ChancelProcessingGroupBox);
    cancelColumn->addWidget(ChancelProcessingButton);
    column->addWidget(ChancelProcessingGroupBox);

    ProcessStatusBar = new QWidget(sections);
    ProcessStatusBar->setObjectName("ProcessStatusBar");
    auto* statusRow = new QHBoxLayout(ProcessStatusBar);
    statusRow->setContentsMargins(0, 0, 0, 0);
    ProcessingGauge = new QProgressBar(ProcessStatusBar);
    ProcessingGauge->setObjectName("ProcessingGauge");
    ProcessingGauge->setTextVisible(true);
    statusRow->addWidget(ProcessingGauge);
    column->addWidget(ProcessStatusBar);

    addHelpText(AllInOneButton, "Alle empfangenen Seiten werden zu einem Brief zusammengefasst.");
    addHelpText(AutoButton, "Es wird versucht die einzelnen Briefe automatisch, anhand des Vorkommens\neiner "
                            "Postleitzahl im Bereich des Adressfensters, zu erkennen.");
    addHelpText(PageCountButton, "Trennt die Briefe anhand einer von Ihnen angegebenen festen Seitenanzahl.");
    addHelpText(SeparatorPageButton, "Wenn Sie nach jedem Brief eine Trennseite, auf der der Text \"#BRIEFENDE#\"\n"
                                     "vorhanden ist, eingefügt haben, wählen Sie bitte diese Erkennungsart.");
    addHelpText(DeleteButton, QString::fromUtf8("Löscht alle ausgewählten Vorgänge."));
    addHelpText(SelectAllButton, QString::fromUtf8("Wählt alle unverarbeiteten Vorgänge aus."));
    addHelpText(UnSelectAllButton, Localisation::text("client_text_deselect"));
    for (QWidget* control : std::initializer_list<QWidget*>{FilesToProcessGroupBox, FilesToProcessListBox})
        addHelpText(control, Localisation::text("client_text_wizard_operations"));
    for (QWidget* control : std::initializer_list<QWidget*>{SettingsGroupBox, ChancelProcessingGroupBox})
        addHelpText(control, Localisation::text("client_text_wizard_options"));
    addHelpText(attachments, Localisation::text("client_text_wizard_pdf"));

    connect(AllInOneButton, &QPushButton::clicked, this, [this] { startProcessing(RecognitionMode::AllInOne); });
    connect(AutoButton, &QPushButton::clicked, this, [this] { startProcessing(RecognitionMode::Automatic); });
    connect(SeparatorPageButton, &QPushButton::clicked, this,
            [this] { startProcessing(RecognitionMode::SeparatorPages); });
    connect(PageCountButton, &QPushButton::clicked, this, [this] { startProcessing(RecognitionMode::FixedPageCount); });
    connect(ProcessingMode3PageCountSpinEdit, &QSpinBox::valueChanged, this, &TErkennungsartAuswahl::pageCountChanged);
    connect(CostCentreCheckBox, &QCheckBox::toggled, KostenstellenComboBox, &QWidget::setEnabled);
    connect(SelectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(UnSelectAllButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(DeleteButton, &QPushButton::clicked, this, &TErkennungsartAuswahl::deleteSelectedJobs);
    connect(ChancelProcessingButton, &QPushButton::clicked, this, &TErkennungsartAuswahl::cancelProcessing);
}

void TErkennungsartAuswahl::addHelpText(QWidget* control, const QString& text) {
    helpTexts.insert(control, text);
    control->installEventFilter(this);
}

bool TErkennungsartAuswahl::eventFilter(QObject* watched, QEvent* event) {
    // The text stays until the mouse enters another control that has one.
    if (event->type() == QEvent::Enter && helpTexts.contains(watched)) HelpLabel->setText(helpTexts.value(watched));
    return QWidget::eventFilter(watched, event);
}

void TErkennungsartAuswahl::presetOptions() {
    const QString ini = installation.folders.velmoraIni();
    ColorCheckBox->setChecked(profile::readBool(ini, "popup_settings", "colour", true));
    DuplexCheckBox->setChecked(profile::readBool(ini, "popup_settings", "duplex", false));
    C4CheckBox->setChecked(profile::readBool(ini, "popup_settings", "c4", false));
}

void TErkennungsartAuswahl::fillCostCentres() {
    // "Ohne" first, then the defined names; the default one is chosen.
    const QString ini = installation.folders.velmoraIni();
    QStringList names = costcentres::fromStoredValue(profile::readString(ini, "userdata", "costcentre"));
    names.removeAll(QString());
    KostenstellenComboBox->clear();
    KostenstellenComboBox->addItem("Ohne");
    KostenstellenComboBox->addItems(names);
    const int defaultPosition = profile::readInt(ini, "userdata", "defaultcostcentre", 1);
    KostenstellenComboBox->setCurrentIndex(defaultPosition >= 1 && defaultPosition <= names.size() ? defaultPosition
                                                                                                   : 0);
}

QString TErkennungsartAuswahl::costCentreChoice() const {
    if (!CostCentreCheckBox->isChecked()) return {};
    const QString chosen = KostenstellenComboBox->currentText();
    return chosen.compare("Ohne", Qt::CaseInsensitive) == 0 ? QString() : chosen;
}

void TErkennungsartAuswahl::pageCountChanged(int pages) {
    const bool fixedCount = pages > 0;
    PageCountButton->setEnabled(fixedCount);
    for (QPushButton* button : {AllInOneButton, AutoButton, SeparatorPageButton}) button->setEnabled(!fixedCount);
}

void TErkennungsartAuswahl::findAllFiles() {
    // A running batch works off the entries it has; it scans again when it ends.
    if (processing) return;
    FilesToProcessListBox->setUpdatesEnabled(false);
    FilesToProcessListBox->clear();
    for (const QString& path : findIntakeJobs(installation.folders)) {
        auto* entry = new QListWidgetItem(intakeJobCaption(path), FilesToProcessListBox);
        entry->setData(Qt::UserRole, path);
    }
    FilesToProcessListBox->setUpdatesEnabled(true);
}

int TErkennungsartAuswahl::jobCount() const {
    return FilesToProcessListBox->count();
}

void TErkennungsartAuswahl::selectAll(bool selected) {
    for (int row = 0; row < FilesToProcessListBox->count(); ++row)
        FilesToProcessListBox->item(row)->setSelected(selected);
}

QList<QListWidgetItem*> TErkennungsartAuswahl::selectedJobs() {
    if (FilesToProcessListBox->count() > 0 && FilesToProcessListBox->selectedItems().isEmpty())
        FilesToProcessListBox->item(0)->setSelected(true);
    QList<QListWidgetItem*> selected;
    for (int row = 0; row < FilesToProcessListBox->count(); ++row)
        if (FilesToProcessListBox->item(row)->isSelected()) selected << FilesToProcessListBox->item(row);
    return selected;
}

void TErkennungsartAuswahl::deleteSelectedJobs() {
    for (QListWidgetItem* entry : selectedJobs()) QFile::remove(entry->data(Qt::UserRole).toString());
    findAllFiles();
    if (jobCount() == 0) close();
}

void TErkennungsartAuswahl::startProcessing(RecognitionMode mode) {
    if (processing) return;
    const FolderLayout& folders = installation.folders;
    if (QString error; !EnsureCountryList(folders.programFolder, folders.appDataFolder, &error)) {
        showUserNotice(error);
        return;
    }
    const QString ini = folders.velmoraIni();
    try {
        profile::writeBool(ini, "popup_settings", "colour", ColorCheckBox->isChecked());
        profile::writeBool(ini, "popup_settings", "duplex", DuplexCheckBox->isChecked());
        profile::writeBool(ini, "popup_settings", "c4", C4CheckBox->isChecked());
    } catch (const profile::WriteError&) {
        // The options only come back differently at the next start.
    }
    const bool noticeSwitchedOff = profile::readBool(ini, "noticed", "pdfprintwarning", false);
    if (jobCount() == 0) return;
    const QList<QListWidgetItem*> jobs = selectedJobs();

    // Set for the whole batch, so that no intake refresh rebuilds the list
    // while its entries are being worked off.
    processing = true;
    showProcessingView();
    for (QListWidgetItem* entry : jobs) {
        // Cancelled between two jobs: nothing of a run to take back.
        if (!processing) break;
        const QString jobPath = entry->data(Qt::UserRole).toString();
        if (!printJobDeclined(jobPath, noticeSwitchedOff)) {
            if (runJob(jobPath, mode) == RunEnd::Cancelled) {
                deleteInsertedMailings();
                break;
            }
            emit registerReloadRequested();
        }
        delete entry;
        QApplication::processEvents();
    }
    endBatch();
}

void TErkennungsartAuswahl::endBatch() {
    const bool cancelled = !processing;
    restoreChoosingView();
    findAllFiles();
    if (cancelled) emit registerReloadRequested();
    emit processingFinished();
    if (!cancelled && jobCount() == 0) close();
}

bool TErkennungsartAuswahl::printJobDeclined(const QString& jobPath, bool noticeSwitchedOff) {
    // A print job named like a PDF file was probably a PDF sent to the printer.
    const bool printJob = QFileInfo(jobPath).suffix().compare("ps", Qt::CaseInsensitive) == 0;
    if (!printJob || noticeSwitchedOff || pdfPrintWarning->noticeSwitchedOff() ||
        !jobPath.contains("pdf", Qt::CaseInsensitive))
        return false;
    if (pdfPrintWarning->exec() == QDialog::Accepted) return false;
    QFile::remove(jobPath);
    return true;
}

TErkennungsartAuswahl::RunEnd TErkennungsartAuswahl::runJob(const QString& jobPath, RecognitionMode mode) {
    const FolderLayout& folders = installation.folders;
    SplitJob job{jobPath, mode, ProcessingMode3PageCountSpinEdit->value(), {}, folders.tempFolder};
    SplitEnvironment environment{folders.mainDb(), installation.softwareName, installation.addressPattern,
                                 loadedCountryList()};
    // The thread deletes itself after its run; the pointer tells when it is gone.
    currentRun = new TProcessingThread(std::move(job), std::move(environment), *this);
    QEventLoop waiting;
    bool succeeded = false;
    connect(currentRun, &QThread::finished, &waiting, [&] {
        succeeded = currentRun && currentRun->succeeded();
        waiting.quit();
    });
    currentRun->start();
    // The run's calls into the main thread are served by this loop, and so are
    // the cancel button and the closing of the windows.
    waiting.exec();
    currentRun = nullptr;
    // A run that completed before it saw the stop request keeps its letters:
    // its job file is gone, so deleting them would lose the job.
    return !processing && !succeeded ? RunEnd::Cancelled : RunEnd::Finished;
}

void TErkennungsartAuswahl::cancelProcessing() {
    processing = false;
    // The run stops at its next page or letter and takes back what it stored.
    if (currentRun) currentRun->requestStop();
}

void TErkennungsartAuswahl::deleteInsertedMailings() {
    if (!mainConnection) return;
    try {
        deleteMailings(*mainConnection, insertedMailingIds());
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Folgender Fehler ist aufgetreten, während Sendungen aus der Datenbank entfernt "
                                  "wurden, da der Anwender einen Abbruch wünschte: \"%1\"")
                       .arg(QString::fromStdString(e.what())));
    }
}

void TErkennungsartAuswahl::showProcessingView() {
    listButtons->hide();
    choiceRow->hide();
    attachments->hide();
    HelpGroupBox->hide();
    ChancelProcessingGroupBox->show();
    ProcessingTimer->start();
    ProcessStatusBar->show();
    adjustSize();
    ChancelProcessingButton->setFocus();
    setWindowTitle(processingCaption);
    QApplication::processEvents();
}

void TErkennungsartAuswahl::restoreChoosingView() {
    processing = false;
    attachments->clearFiles();
    attachments->setExpanded(false);
    ProcessingTimer->stop();
    ProcessStatusBar->hide();
    ProcessingGauge->setFormat(QString());
    ProcessingGauge->setRange(0, 100);
    ProcessingGauge->setValue(0);
    ChancelProcessingGroupBox->hide();
    choiceRow->show();
    attachments->show();
    HelpGroupBox->show();
    listButtons->show();
    adjustSize();
    setWindowTitle(QString::fromUtf8(choosingCaption));
    QApplication::processEvents();
}

void TErkennungsartAuswahl::centreOnParent() {
    if (!parentWidget()) return;
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->frameGeometry().center());
    move(frame.topLeft());
}

void TErkennungsartAuswahl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (!processing) {
        attachments->clearFiles();
        attachments->setExpanded(false);
    }
    fillCostCentres();
    adjustSize();
    centreOnParent();
    Log::debug(QStringLiteral("Der Erkennungsassistent zeigt %1 Vorgänge").arg(jobCount()));
    emit shownForChoosing();
}

void TErkennungsartAuswahl::closeEvent(QCloseEvent* event) {
    cancelProcessing();
    QWidget::closeEvent(event);
    if (jobCount() > 0) emit closedWithJobsPending(jobCount());
}

void TErkennungsartAuswahl::mousePressEvent(QMouseEvent* event) {
    // A press on the window background moves the window.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    QWidget::mousePressEvent(event);
}

void TErkennungsartAuswahl::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TErkennungsartAuswahl::dropEvent(QDropEvent* event) {
    QStringList pdfFiles;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().toLower().endsWith(".pdf")) pdfFiles << url.toLocalFile();
    event->acceptProposedAction();
    if (pdfFiles.isEmpty()) return;
    attachments->appendFiles(pdfFiles);
    attachments->setExpanded(true);
}

WizardSnapshot TErkennungsartAuswahl::startOfRun() {
    WizardSnapshot snapshot;
    snapshot.colour = ColorCheckBox->isChecked();
    snapshot.duplex = DuplexCheckBox->isChecked();
    snapshot.c4 = C4CheckBox->isChecked();
    snapshot.attachments = attachments->files();
    snapshot.costCentre = costCentreChoice();
    snapshot.paperName = QStringLiteral("Ohne");
    snapshot.latestProcessingDate = settings.latestProcessingDate;
    return snapshot;
}

void TErkennungsartAuswahl::jobNameKnown(const QString& progressText) {
    ProcessingTimer->start();
    ProcessingGauge->setFormat(progressText);
}

void TErkennungsartAuswahl::pageProgress(const QString& progressText, int page, int pageCount) {
    ProcessingGauge->setFormat(progressText);
    ProcessingTimer->stop();
    ProcessingGauge->setRange(0, pageCount);
    ProcessingGauge->setValue(page);
}

std::optional<QString> TErkennungsartAuswahl::askPassword(const QString& caption, const QString& prompt) {
    bool entered = false;
    const QString password = QInputDialog::getText(this, caption, prompt, QLineEdit::Password, QString(), &entered);
    return entered ? std::optional(password) : std::nullopt;
}

void TErkennungsartAuswahl::showNotice(const QString& text) {
    showUserNotice(text);
}
