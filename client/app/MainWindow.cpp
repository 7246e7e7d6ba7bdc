/*
 * Runs the main window from construction to exit. The constructor only builds and connects
 * widgets; create opens the installation and makes the menu and the intake parts; the first
 * activation opens the register and makes the parts that need its database. Until then preview,
 * registerControls and vacuumTimer are not there, so code that can run earlier tests for them or
 * depends on a signal that comes later. The flags shown, firstActivation, firstActivationRunning
 * and closing keep these stages from running twice or out of turn.
 */
#include "client/app/MainWindow.h"

#include "client/app/ApplicationMenu.h"
#include "client/app/LoginDataPage.h"
#include "client/app/PreviewControls.h"
#include "client/app/RegisterControls.h"
#include "client/app/SetupAssistant.h"
#include "client/app/TransferControls.h"
#include "client/app/WindowMigrationProgress.h"
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/base/ProgramIdentity.h"
#include "client/intake/DroppedFiles.h"
#include "client/intake/HotFolder.h"
#include "client/intake/widgets/ImportWindow.h"
#include "client/intake/widgets/IntakeRefresh.h"
#include "client/intake/widgets/PendingJobsButton.h"
#include "client/intake/widgets/ProcessErrorForm.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/operations/Installation.h"
#include "client/operations/UndefinedCostCentres.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTotals.h"
#include "client/register/widgets/CostCentrePage.h"
#include "client/register/widgets/RegisterView.h"
#include "client/register/widgets/TotalsBox.h"
#include "client/service/UploadMailing.h"
#include "client/store/VacuumTimer.h"
#include "client/ui/ProgressDialog.h"
#include "client/ui/Question.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"
#include "client/ui/WindowPlacement.h"
#include "common/ProfileFile.h"
#include "platform/FolderWatch.h"
#include "platform/ForwardingReceiver.h"
#include "platform/KnownFolders.h"
#include "platform/StartProgram.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// These follow the order in which the pages enter mainArea: buildRegisterArea adds the register
// view first, createMenu adds the menu second.
constexpr int registerPage = 0;
constexpr int appMenuPage = 1;

}  // namespace

// The ribbon has to be built before the register area, which connects to it. Handlers that name
// widgets made later are harmless here because they read the members only when they run. The
// notice text is captured by value, so it outlives a worker's call until the main thread gets to
// it; a call from the main thread itself runs at once.
MainWindow::MainWindow(const QString& firstArgument, const platform::SingleInstanceGuard& instanceGuard)
    : firstArgument(firstArgument),
      instanceGuard(instanceGuard),
      // Notices of workers (composing letters) reach the main thread first.
      installation(std::make_unique<Installation>(Installation::Options{
          [](const QString& text) { QMetaObject::invokeMethod(qApp, [text] { showUserNotice(text); }); }})) {
    setObjectName("Form1");
    setMinimumSize(1000, 270);
    // Widgets look their texts up as they are made; the language is chosen
    // later, once the provider configuration and Velmora.ini are read.
    Localisation::load(platform::programFolder() + "res/lang.csv");
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->addLayout(buildRibbonRow(central));
    column->addWidget(buildOtherButtons(central));
    column->addWidget(buildRegisterArea(central), 1);
    column->addLayout(buildLowerRow(central));
    versionLabel = new QLabel(central);
    versionLabel->setObjectName("VersionLabel");
    column->addWidget(versionLabel);
    setCentralWidget(central);

    progressDialog = new ProgressDialog(this);
    setupAssistentTimer = new QTimer(this);
    setupAssistentTimer->setObjectName("SetupAssistentTimer");
    setupAssistentTimer->setSingleShot(true);
    setupAssistentTimer->setInterval(1000);
    connect(setupAssistentTimer, &QTimer::timeout, this, &MainWindow::showSetupAssistant);
    shutdownChangeNotify = new platform::FolderWatch(this);
    unprocessedClientChangeNotify = new platform::FolderWatch(this);
    forwardingReceiver = new platform::ForwardingReceiver(this);
    // Ending through close() rather than quitting directly takes the path through closeEvent, so a
    // running batch is stopped and the window state is saved.
    connect(shutdownChangeNotify, &platform::FolderWatch::changed, this, [this] {
        Log::debug("Eine Dateinamensänderung im Ordner res beendet das Programm");
        close();
    });
    connect(unprocessedClientChangeNotify, &platform::FolderWatch::changed, this,
            &MainWindow::intakeRefreshWithBringToFront);
    connect(forwardingReceiver, &platform::ForwardingReceiver::messageReceived, this,
            &MainWindow::handleForwardedCommand);
}

MainWindow::~MainWindow() {
    // A window of its own, without a parent to end it.
    delete importWindow;
}

QLayout* MainWindow::buildRibbonRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    appButton = new QToolButton(parent);
    appButton->setObjectName("AppMenuButton");
    appButton->setText("~client_register_settings");
    appButton->setCheckable(true);
    // This handler is the one place that opens and closes the menu; everything else only sets the
    // button. Setting it to unchecked when it is so already emits nothing, so a click on a tab
    // with the menu closed saves nothing. Saving comes before the register page returns to the
    // front.
    connect(appButton, &QToolButton::toggled, this, [this](bool open) {
        // Closing the menu keeps what its pages show.
        if (!open && applicationMenu) {
            if (setupAssistant) setupAssistant->hide();
            applicationMenu->save();
        }
        if (open) registerView->resetHoveredMailing();
        mainArea->setCurrentIndex(open ? appMenuPage : registerPage);
        if (open && applicationMenu) applicationMenu->showFirstPage();
    });
    // The positions count: buildRegisterArea takes tab 1 as the sent letters and any other as
    // those ready to send.
    ribbon = new QTabBar(parent);
    ribbon->setObjectName("bsRibbon1");
    ribbon->addTab("~client_register_readytosend");
    ribbon->addTab("bereits übertragene Briefe");
    // A tab leads back to its register page, also the tab already current: the menu closes.
    connect(ribbon, &QTabBar::tabBarClicked, this, [this] { appButton->setChecked(false); });
    row->addWidget(appButton);
    row->addWidget(ribbon, 1);
    return row;
}

QGroupBox* MainWindow::buildOtherButtons(QWidget* parent) {
    auto* box = new QGroupBox("~client_header_other", parent);
    auto* row = new QHBoxLayout(box);
    importButton = new QPushButton("~client_button_import_pdf", box);
    importButton->setObjectName("bsSkinButton6");
    previewButton = new QPushButton("~client_button_preview", box);
    previewButton->setObjectName("PreviewButton");
    previewButton->hide();
    // The two buttons without a caption stay hidden and serve as triggers: their clicked signals
    // are connected in createIntakeWindows, and the first activation presses the first one by
    // code.
    getServerXmlSettingsButton = new QPushButton(box);
    getServerXmlSettingsButton->setObjectName("GetServerXMLSettingsButton");
    getServerXmlSettingsButton->hide();
    processServerXmlSettingsButton = new QPushButton(box);
    processServerXmlSettingsButton->setObjectName("ProcessServerXMLSettingsButton");
    processServerXmlSettingsButton->hide();
    implodeMenuButton = new QPushButton("~client_button_save_postage", box);
    implodeMenuButton->setObjectName("ImplodeMenuButton");
    row->addWidget(importButton);
    row->addWidget(implodeMenuButton);
    row->addWidget(previewButton);
    // The service's web pages.
    const std::pair<const char*, QString ProviderConfig::*> webButtons[] = {
        {"CustomerCenterButton", &ProviderConfig::webInterfaceUrl},
        {"IncreaseFundButton", &ProviderConfig::chargeUrl},
        {"FAQButton", &ProviderConfig::documentationUrl}};
    const char* const webCaptions[] = {"~client_button_open_center", "~client_button_charge", "~client_button_faq"};
    // The captions run parallel to webButtons, so both arrays need the same order and the loop's
    // count must match them. Each entry names a field of ProviderConfig rather than its value,
    // because the configuration is not yet read when the buttons are built; the address is looked
    // up at the click.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(webCaptions[i], box);
        button->setObjectName(webButtons[i].first);
        const QString ProviderConfig::*url = webButtons[i].second;
        connect(button, &QPushButton::clicked, this, [this, url] { openWebPage(QUrl(installation->provider().*url)); });
        row->addWidget(button);
    }
    row->addStretch();
    return box;
}

QWidget* MainWindow::buildRegisterArea(QWidget* parent) {
    mainArea = new QStackedWidget(parent);
    registerView = new RegisterView(mainArea);
    mainArea->addWidget(registerView);
    connect(ribbon, &QTabBar::currentChanged, registerView,
            [this](int tab) { registerView->switchPage(tab == 1 ? RegisterPage::Sent : RegisterPage::ReadyToSend); });
    connect(registerView, &RegisterView::pageSwitched, this, &MainWindow::pageSwitched);
    connect(registerView, &RegisterView::totalsRequested, this,
            [this] { totalsBox->showTotals(computeTotals(registerView->model())); });
    // The view sorts; the window only keeps a copy of the last order for saveWindowState to write.
    connect(registerView, &RegisterView::sortStateChanged, this, [this](RegisterSort sort) {
        sortColumn = sort.column;
        sortDescending = sort.descending;
    });
    registerView->setLargeFileNotice(
        [this](const QString& text) {
            progressDialog->showProgress(100, text);
            // The caller keeps the main thread busy after this notice, so without handling events
            // here the dialog might not be painted before the work begins.
            QApplication::processEvents();
        },
        [this] { progressDialog->hideProgress(); });
    return mainArea;
}

QLayout* MainWindow::buildLowerRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(buildLowerLeftControls(parent), 1, Qt::AlignBottom);
    changeOptionMenuButton = new QPushButton("~client_register_edit_selected", parent);
    changeOptionMenuButton->setObjectName("ChangeOptionMenuButton");
    row->addWidget(changeOptionMenuButton, 0, Qt::AlignBottom);
    totalsBox = new TotalsBox(parent);
    row->addWidget(totalsBox);
    return row;
}

QWidget* MainWindow::buildLowerLeftControls(QWidget* parent) {
    // Placed by hand: the pending-jobs button moves its neighbours when it appears.
    auto* area = new QWidget(parent);
    area->setFixedHeight(92);
    fundLabel = new QLabel(area);
    fundLabel->setObjectName("FundLabel");
    fundLabel->setGeometry(0, 18, 420, 18);
    fundLabel->hide();
    startUploadButton = new QPushButton("~client_button_transfer", area);
    startUploadButton->setObjectName("StartUploadButton");
    startUploadButton->setGeometry(0, 38, 200, 26);
    previewSkinButton = new QPushButton("~client_button_preview", area);
    previewSkinButton->setObjectName("PreviewSkinButton");
    previewSkinButton->setCheckable(true);
    previewSkinButton->setGeometry(203, 38, 200, 26);
    showFilesToProcessButton = new QPushButton("~client_text_unprocessed", area);
    showFilesToProcessButton->setObjectName("ShowFilesToProcessButton");
    showFilesToProcessButton->setGeometry(0, 60, 200, 26);
    showFilesToProcessButton->hide();
    // Takes its four neighbours by reference, so they must all exist by now.
    pendingJobsButton = std::make_unique<PendingJobsButton>(*showFilesToProcessButton, *fundLabel, *startUploadButton,
                                                            *previewSkinButton);
    return area;
}

// Returns false so that create can tell the reason and give up in one statement.
bool MainWindow::stop(const QString& notice) {
    showUserNotice(notice);
    return false;
}

// Returns false, after a notice, when the installation cannot be opened. The steps depend on each
// other: the opened installation supplies names, language and folders, applyLanguage uses the menu
// without testing for it, and the folder watch and the receiver start after createIntakeWindows
// because their handlers use the wizard.
bool MainWindow::create() {
    startCompanionPrograms();
    // Folder names end with a separator, so a name is appended directly.
    shutdownChangeNotify->setFolder(platform::programFolder() + "res", false);
    shutdownChangeNotify->setActive(true);

    if (const Outcome opened = installation->open(); !opened) return stop(opened.message());
    QApplication::setApplicationName(installation->provider().softwareName);
    setWindowTitle(installation->provider().softwareName + program::captionSuffix);
    createMenu();
    applyLanguage();
    for (const QString& warning : installation->warnings()) showUserNotice(warning);
    createIntakeWindows();
    unprocessedClientChangeNotify->setActive(false);
    unprocessedClientChangeNotify->setFolder(installation->folders().intakeFolder, true);
    unprocessedClientChangeNotify->setActive(true);

    setAcceptDrops(true);
    // Listens under the window's title, which therefore has to be set before this call.
    forwardingReceiver->listen(windowTitle(), instanceGuard);
    return true;
}

// Requires the menu. If Qt has no translation file for the language (for "de" it looks for
// qtbase_de), nothing is installed and the standard buttons keep their built-in texts.
void MainWindow::applyLanguage() {
    // The standard buttons of message boxes and dialogs speak the language of the texts.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load("qtbase_" + Localisation::language(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    versionLabel->setText(Localisation::format("client_version", {program::versionText}));
    for (int i = 0; i < ribbon->count(); ++i) ribbon->setTabText(i, Localisation::translateMarked(ribbon->tabText(i)));
    applicationMenu->retranslate();
    translateWindow(this);
    registerView->model().retranslate();
}

// Connects the menu before some of its receivers exist. That works because registerControls is
// needed only for stationerySaved and costCentresSaved, which save holds back until
// showStoredSettings has run in the first activation, the same sequence that creates
// registerControls. Emitting them earlier would go through a pointer not yet set.
void MainWindow::createMenu() {
    applicationMenu = new ApplicationMenu(*installation, mainArea);
    mainArea->addWidget(applicationMenu);
    connect(applicationMenu, &ApplicationMenu::webPageRequested, this, &MainWindow::openWebPage);
    connect(applicationMenu, &ApplicationMenu::closeRequested, this, [this] { appButton->setChecked(false); });
    // The stationery is rebuilt before the register is loaded again, so the reload meets the new
    // settings.
    connect(applicationMenu, &ApplicationMenu::stationerySaved, this, [this](const StationerySettings& settings) {
        registerControls->rebuildStationery(settings);
        registerView->loadRegister();
    });
    connect(applicationMenu, &ApplicationMenu::costCentresSaved, this,
            [this] { registerControls->costCentresSaved(); });
    connect(applicationMenu, &ApplicationMenu::loginDataSaved, this, [this] { transfer->requestServerSettings(); });
}

// The window is made on demand and connected once at its creation. When an import finishes, the
// wizard looks for the new files and opens. Deletion is put off with deleteLater because the
// window is still in the middle of emitting importFinished.
void MainWindow::showImportWindow() {
    if (!importWindow) {
        importWindow = new ImportWindow(installation->folders(), this);
        connect(importWindow, &ImportWindow::importFinished, this, [this] {
            // Its work is done: the window ends rather than wait hidden for the next import.
            importWindow->deleteLater();
            wizard->findAllFiles();
            wizard->show();
        });
    }
    importWindow->showImport();
}

// The order follows the use: the error form needs the country list download of transfer, and the
// wizard's signals are connected to the error form. The preview callback names a member that the
// first activation sets.
void MainWindow::createIntakeWindows() {
    // The first callback starts a single-shot timer of 1000 ms, so several requests within a
    // second restart the wait and open the setup assistant once.
    transfer =
        new TransferControls(*installation, serviceSettings, *this, *fundLabel, *startUploadButton, *registerView,
                             {[this] { setupAssistentTimer->start(); },
                              [this](const UploadMailing& mailing) { preview->hideMailing(mailing.id); },
                              // The installer replaces the client: it ends once the installer runs.
                              [this] { QTimer::singleShot(0, this, &QWidget::close); }});
    connect(getServerXmlSettingsButton, &QPushButton::clicked, transfer, &TransferControls::requestServerSettings);
    connect(processServerXmlSettingsButton, &QPushButton::clicked, this, [this] {
        // During the first activation only the values count; notices and checks follow the first request.
        transfer->processServerSettings(firstActivation ? SettingsExchange::Processing::ValuesOnly
                                                        : SettingsExchange::Processing::Complete);
    });
    processErrorForm = std::make_unique<ProcessErrorForm>(transfer->countryListDownload());
    const FolderLayout& folders = installation->folders();
    connect(importButton, &QPushButton::clicked, this, &MainWindow::showImportWindow);
    const ProviderConfig& provider = installation->provider();
    wizard = std::make_unique<RecognitionWizard>(
        RecognitionWizard::Installation{folders, provider.softwareName, provider.addressPattern}, serviceSettings,
        this);
    connect(showFilesToProcessButton, &QPushButton::clicked, wizard.get(), &QWidget::show);
    // The button for pending jobs and the wizard take turns: opening the wizard hides the button,
    // closing it with jobs left brings the button back with their number.
    connect(wizard.get(), &RecognitionWizard::shownForChoosing, this, [this] { pendingJobsButton->hide(); });
    connect(wizard.get(), &RecognitionWizard::closedWithJobsPending, this,
            [this](int jobCount) { pendingJobsButton->show(jobCount); });
    connect(wizard.get(), &RecognitionWizard::errorReported, processErrorForm.get(), &ProcessErrorForm::addEntry);
    connect(wizard.get(), &RecognitionWizard::registerReloadRequested, registerView, &RegisterView::loadRegister);
    // Reloading a long register after every letter would slow the run down.
    connect(wizard.get(), &RecognitionWizard::letterStoredDuringRun, this, [this] {
        // With 99 rows a stored letter appears at once; with 100 it waits for the next full load.
        if (registerView->model().rowCount() <= 99) registerView->loadRegister();
    });
    // The vacuum timer is tested because it is created only once the register has been opened.
    connect(wizard.get(), &RecognitionWizard::processingFinished, this, [this] {
        // The batch may have taken back the letters of a cancelled run.
        if (vacuumTimer) vacuumTimer->start();
        // A close that came during the batch waited for the run to be stopped.
        if (closing) QTimer::singleShot(0, this, &QWidget::close);
    });
}

void MainWindow::startCompanionPrograms() {
    // Each keeps to one instance itself; a missing one is not reported.
    const QString programFolder = platform::programFolder();
    platform::startProgram(programFolder + "vmrhelper", {});
    platform::startProgram(programFolder + "printsmith", {});
}

// Letters can be transferred only from the page of those ready to send. On the other page the
// button is disabled and also taken out of the focus order. The preview is tested because the
// first activation creates it.
void MainWindow::pageSwitched(RegisterPage page) {
    if (preview) preview->hide();
    const bool readyToSend = page == RegisterPage::ReadyToSend;
    startUploadButton->setEnabled(readyToSend);
    startUploadButton->setFocusPolicy(readyToSend ? Qt::StrongFocus : Qt::NoFocus);
    if (readyToSend) startUploadButton->setFocus();
}

// Show events come again after hiding or minimising, so the body runs for the first one only. It
// reads the stored order before the first activation is queued, because opening the register may
// replace the column and the register view is then given the result.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown) return;
    shown = true;
    placeWindow();
    const QString ini = installation->folders().velmoraIni();
    // Sorted by creation until the user sorts otherwise: changing an option
    // then leaves the row where it is.
    sortColumn = profile::readInt(ini, "settings", "sortcolumn", RegisterColumns::dateColumn);
    // The counterpart of saveWindowState, which writes 1 for descending and 0 for ascending; a
    // missing entry means ascending.
    sortDescending = profile::readInt(ini, "settings", "sortmode", 0) == 1;
    wizard->presetOptions();
    HotFolder::ensureConfigured(ini, installation->folders().clientPdfFolder);
    // A desktop without a window manager never activates the window; the
    // sequence of the first activation must run all the same.
    QTimer::singleShot(0, this, &MainWindow::runFirstActivation);
}

// Sets the normal geometry even if the window is to start maximised; maximising waits for the
// first activation, so the window has a size to return to.
void MainWindow::placeWindow() {
    const StoredPosition stored = readStoredPosition(installation->folders().velmoraIni(), "mainform");
    QScreen* screen = QApplication::primaryScreen();
    const Placement placement =
        placeMainWindow(stored, screen->availableGeometry(), screen->virtualGeometry(), screen->size());
    setGeometry(placement.geometry);
    startMaximized = placement.startMaximized;
}

// Besides the first start this serves as the retry: while opening the register has not succeeded,
// firstActivation stays true and each new activation of the window queues another attempt.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (!firstActivation || firstActivationRunning) return;
    // Run outside the event handler: the sequence may show dialogs.
    QTimer::singleShot(0, this, &MainWindow::runFirstActivation);
}

// Showing and activating the window can both queue this call. The first to run does the work, a
// second finds firstActivation false and returns. firstActivationRunning covers the time in
// between, when a dialog's own event loop could deliver the second call in the middle of the
// first. After a failed opening only the running flag is reset, so a later activation may try
// again.
void MainWindow::runFirstActivation() {
    if (!firstActivation || firstActivationRunning || closing) return;
    firstActivationRunning = true;
    if (startMaximized) showMaximized();
    if (openRegister()) {
        const FolderLayout& folders = installation->folders();
        // A file that does not exist makes remove return false, which is of no interest here.
        for (const char* name : {"watermark.pdf", "watermark_.pdf", "watermark2.pdf", "watermark2_.pdf"})
            QFile::remove(folders.appDataFolder + name);
        // The document saved by the previous run gives prices before the first request.
        transfer->processServerSettings(SettingsExchange::Processing::ValuesOnly);
        transfer->processServerSettings(SettingsExchange::Processing::ValuesOnly);
        registerView->attach(installation->database(), folders.mainDb(), serviceSettings);
        // From here on closing the menu writes its pages. The next line reads the cost centres
        // from the page just filled, so the two cannot change places.
        applicationMenu->showStoredSettings();
        registerView->setCostCentres(applicationMenu->costCentres().table().definedNames());
        preview = new PreviewControls(*installation, *this, *registerView, *previewSkinButton, *previewButton);
        // Takes references to the preview and the vacuum timer, so the preview must be created
        // above and openRegister must have succeeded.
        registerControls = new RegisterControls(
            *installation, serviceSettings,
            {*this, *registerView, *changeOptionMenuButton, *implodeMenuButton, *applicationMenu, *wizard, *preview,
             *vacuumTimer, [this] { return importWindow && importWindow->isVisible(); }});
        registerControls->rebuildStationery(StationerySettings::load(folders.velmoraIni()));
        transfer->attachRegister();
        // Set before the load, so that the register's first load already has the order read in
        // showEvent or given by openRegister.
        registerView->setSortState({sortColumn, sortDescending});
        registerView->loadRegister();
        markRegisterShown();
        // The wizard borrows the connection by pointer; closeEvent takes it back before the
        // register is closed.
        wizard->setMainConnection(&installation->database());
        if (firstArgument == "-i") showImportWindow();
        // A run already under way is left alone. Otherwise the files are searched, and the wizard
        // opens only if there is at least one job.
        if (!wizard->isProcessing()) {
            wizard->findAllFiles();
            if (wizard->jobCount() > 0) wizard->show();
        }
        firstActivation = false;
        // Queued, so the request starts after this method has returned. firstActivation is false
        // by then, and the button for processing settings has changed from values only to complete
        // processing.
        QTimer::singleShot(0, getServerXmlSettingsButton, &QPushButton::click);
    }
    firstActivationRunning = false;
}

// The register benchmark times the start up to the register shown with its
// totals: it names a file in VELMORA_REGISTER_SHOWN_MARK, which appears once
// the events pending after the first load (the paint among them) have run.
void MainWindow::markRegisterShown() {
    const QString mark = qEnvironmentVariable("VELMORA_REGISTER_SHOWN_MARK");
    if (mark.isEmpty()) return;
    QTimer::singleShot(0, this, [mark] { QFile(mark).open(QIODevice::WriteOnly); });
}

// Returns true with an open register and a started vacuum timer. A damaged file that the user lets
// be repaired leads to a fresh attempt through recursion, so it passes the same checks again. If a
// file is damaged and the user declines, no second notice follows, because the question already
// contained the message. Unless a retry is possible, the end with exit code 1 is queued instead of
// being called from within the opening.
bool MainWindow::openRegister() {
    WindowMigrationProgress progress(*this, *progressDialog);
    const Installation::RegisterOpening opening = installation->openRegister(progress);
    if (!opening.outcome) {
        // A damaged file is repaired when the user agrees; a migration that
        // failed is tried again at the next activation; a file that cannot be
        // used ends the client.
        if (opening.damaged && repairDamagedRegister(opening.outcome.message())) return openRegister();
        if (!opening.retryLater) {
            if (!opening.damaged) showUserNotice(opening.outcome.message());
            QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
        }
        return false;
    }
    // The register is open at this point; it is closed again so that the next attempt starts from
    // a closed one.
    if (!dropUndefinedCostCentres(*installation)) {
        installation->closeRegister();
        return false;
    }
    // Given only in some openings; it then takes precedence over the column read from Velmora.ini.
    if (opening.sortColumn) sortColumn = *opening.sortColumn;
    if (!vacuumTimer)
        vacuumTimer = new VacuumTimer(
            installation->folders().mainDb(), [this] { return wizard->isProcessing(); }, this);
    vacuumTimer->start();
    return true;
}

// True means that another opening is worth trying: the user agreed and the repair succeeded. The
// report is shown for a failed repair as well. No is the preselected answer.
bool MainWindow::repairDamagedRegister(const QString& damage) {
    const QString question = damage + "\n\n" + Localisation::text("client_question_database_repair");
    if (Question::ask(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    const RegisterRepair repair = installation->repairRegister();
    showUserNotice(Installation::repairReport(repair));
    return repair.result == RegisterRepair::Result::Repaired;
}

// The assistant is created and connected once and then reused, so its signals do not arrive twice.
// It starts with what the login page holds, including entries not yet saved.
void MainWindow::showSetupAssistant() {
    if (!setupAssistant) {
        setupAssistant = std::make_unique<SetupAssistant>(this);
        connect(setupAssistant.get(), &SetupAssistant::loginDataEntered, this, [this](const LoginData& login) {
            // The page gets the data before they are saved. Closing the menu writes the page's
            // contents, so a page left with the old values would later overwrite the new ones.
            applicationMenu->loginPage().showLoginData(login);
            applicationMenu->saveLoginData(login);
        });
        connect(setupAssistant.get(), &SetupAssistant::registrationRequested, this,
                [this] { openWebPage(QUrl(installation->provider().registrationUrl)); });
        connect(setupAssistant.get(), &SetupAssistant::forgottenPasswordRequested, this,
                [this] { openWebPage(QUrl(installation->provider().lostPasswordUrl)); });
    }
    setupAssistant->showWith(applicationMenu->loginPage().loginData());
}

void MainWindow::openWebPage(const QUrl& url) { QDesktopServices::openUrl(url); }

// Commands other than these two are dropped; both of these have the same effect.
void MainWindow::handleForwardedCommand(const QString& command) {
    if (command != "-a" && command != "-m") return;
    Log::debug("Weitergeleiteter Programmstart empfangen: " + command);
    intakeRefreshWithBringToFront();
}

void MainWindow::intakeRefreshWithBringToFront() { intakeRefresh(*wizard, *pendingJobsButton); }

// Closing during a batch takes two passes. The first sets closing, asks the wizard to stop and
// refuses the event; when the batch ends, the processingFinished handler sees the flag and queues
// another close, which finds no run and goes through. The flag also keeps a queued first
// activation from starting.
void MainWindow::closeEvent(QCloseEvent* event) {
    closing = true;
    if (wizard && wizard->isProcessing()) {
        // Stop the run safely first; the window closes when the batch has ended.
        wizard->cancelProcessing();
        event->ignore();
        return;
    }
    saveWindowState();
    // Comes before closeRegister, or the wizard would still hold a pointer to a connection being
    // closed.
    if (wizard) wizard->setMainConnection(nullptr);
    installation->closeRegister();
    event->accept();
    // Quits explicitly, because another window still open, such as the import window, would
    // otherwise keep the event loop running.
    QApplication::quit();
}

// A failed write is logged and does not stop the window from closing, but the values after it are
// skipped.
void MainWindow::saveWindowState() {
    try {
        const QString ini = installation->folders().velmoraIni();
        const QRect workArea = QApplication::primaryScreen()->availableGeometry();
        // A maximised window is stored with the size of the work area, so 1920 by 1040 on a screen
        // with that much free space.
        const QRect frame = isMaximized() ? workArea : geometry();
        profile::writeInt(ini, "position", "mainformwidth", frame.width());
        profile::writeInt(ini, "position", "mainformheight", frame.height());
        profile::writeInt(ini, "position", "mainformleft", geometry().left());
        profile::writeInt(ini, "position", "mainformtop", geometry().top());
        profile::writeInt(ini, "settings", "sortcolumn", sortColumn);
        profile::writeInt(ini, "settings", "sortmode", sortDescending ? 1 : 0);
    } catch (const std::exception& e) {
        Log::error(QString::fromStdString(e.what()));
    }
}

// Accepts any drag that carries addresses; which of them are local files is sorted out at the
// drop.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Addresses that are not local files are left out, so a mixed drop still delivers its files.
void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    copyDroppedPdfFiles(paths, installation->folders().intakePdfFolder);
}

// Reached when no child widget has accepted the press, so buttons and lists keep working. The
// handle is tested because a window has none before its native window is created.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    // A press on the window background moves the window.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    QMainWindow::mousePressEvent(event);
}
