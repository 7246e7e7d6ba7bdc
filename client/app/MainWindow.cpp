#include "client/app/MainWindow.h"

#include "client/app/InfoPage.h"
#include "client/app/LoginDataPage.h"
#include "client/app/ProxyPage.h"
#include "client/app/SetupAssistant.h"
#include "client/app/UpdateQuestions.h"
#include "client/app/UploadWindow.h"
#include "client/archive/ArchiveSettings.h"
#include "client/archive/UploadCopies.h"
#include "client/archive/widgets/ArchivePage.h"
#include "client/archive/widgets/CheckedLetterCopies.h"
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/base/ProgramIdentity.h"
#include "client/composition/PreviewRunner.h"
#include "client/composition/RecipientPreviewRunner.h"
#include "client/composition/widgets/PreviewWindow.h"
#include "client/intake/DroppedFiles.h"
#include "client/intake/HotFolder.h"
#include "client/intake/widgets/HotFolderPage.h"
#include "client/intake/widgets/ImportWindow.h"
#include "client/intake/widgets/IntakeRefresh.h"
#include "client/intake/widgets/PendingJobsButton.h"
#include "client/intake/widgets/ProcessErrorForm.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/recognition/CountryList.h"
#include "client/register/BalanceLine.h"
#include "client/register/CostCentreSettings.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTotals.h"
#include "client/register/RegisterTransfer.h"
#include "client/register/StationerySettings.h"
#include "client/register/widgets/CheckedMailingsMenu.h"
#include "client/register/widgets/CollectionControls.h"
#include "client/register/widgets/CostCentrePage.h"
#include "client/register/widgets/OptionCellMenus.h"
#include "client/register/widgets/RecipientPanel.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"
#include "client/register/widgets/StationeryPage.h"
#include "client/register/widgets/TotalsBox.h"
#include "client/service/CountryListUpdate.h"
#include "client/service/NetworkSettings.h"
#include "client/service/OrderCancellation.h"
#include "client/service/SettingsExchange.h"
#include "client/service/SoftwareUpdate.h"
#include "client/service/StoredLoginData.h"
#include "client/service/TrustedRoots.h"
#include "client/service/Upload.h"
#include "client/store/CostCentreCleanup.h"
#include "client/store/Database.h"
#include "client/store/RecipientPreviewData.h"
#include "client/store/SchemaMigration.h"
#include "client/store/SplitJournal.h"
#include "client/store/VacuumTimer.h"
#include "client/ui/ProgressDialog.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"
#include "client/ui/WindowPlacement.h"
#include "common/CostCentreList.h"
#include "common/LoginData.h"
#include "common/ProfileFile.h"
#include "platform/DeleteAtNextStart.h"
#include "platform/FolderWatch.h"
#include "platform/ForwardingReceiver.h"
#include "platform/GhostscriptProgram.h"
#include "platform/KnownFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/StartProgram.h"
#include "platform/TempFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinterInfo>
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

// Items of the application menu, in menu order.
const char* const appMenuItems[] = {
    "~client_header_language_select", "~client_menue_login", "~client_menue_archive", "~client_menue_hotfolder",
    "~client_menue_stationery",       "Kostenstelle(n)",     "~client_menue_proxy",   "~client_menue_info",
    "~client_header_diagnostic"};
constexpr int languageMenuItem = 0;
constexpr int loginMenuItem = 1;
constexpr int archiveMenuItem = 2;
constexpr int hotFolderMenuItem = 3;
constexpr int stationeryMenuItem = 4;
constexpr int costCentreMenuItem = 5;
constexpr int proxyMenuItem = 6;
constexpr int infoMenuItem = 7;
constexpr int diagnosticsMenuItem = 8;

constexpr int registerPage = 0;
constexpr int appMenuPage = 1;

}  // namespace

MainWindow::MainWindow(const QString& firstArgument, const platform::SingleInstanceGuard& instanceGuard)
    : firstArgument(firstArgument), instanceGuard(instanceGuard) {
    setObjectName("Form1");
    setMinimumSize(1000, 270);
    // Widgets look their texts up as they are made; the language is chosen
    // later, once the provider configuration and Velmora.ini are read.
    Localisation::load(platform::programFolder() + "res/lang.csv");
    buildWidgets();
    progressDialog = new ProgressDialog(this);
    shutdownChangeNotify = new platform::FolderWatch(this);
    unprocessedClientChangeNotify = new platform::FolderWatch(this);
    forwardingReceiver = new platform::ForwardingReceiver(this);
    connect(shutdownChangeNotify, &platform::FolderWatch::changed, this, [this] {
        Log::debug("Eine Dateinamensänderung im Ordner res beendet das Programm");
        close();
    });
    connect(unprocessedClientChangeNotify, &platform::FolderWatch::changed, this,
            &MainWindow::intakeRefreshWithBringToFront);
    connect(forwardingReceiver, &platform::ForwardingReceiver::messageReceived, this,
            &MainWindow::handleForwardedCommand);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildWidgets() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);

    auto* ribbonRow = new QHBoxLayout;
    auto* appButton = new QToolButton(central);
    appButton->setObjectName("AppMenuButton");
    appButton->setText("~client_register_settings");
    appButton->setCheckable(true);
    ribbon = new QTabBar(central);
    ribbon->setObjectName("bsRibbon1");
    ribbon->addTab("~client_register_readytosend");
    ribbon->addTab("bereits übertragene Briefe");
    ribbonRow->addWidget(appButton);
    ribbonRow->addWidget(ribbon, 1);
    column->addLayout(ribbonRow);

    auto* otherBox = new QGroupBox("~client_header_other", central);
    auto* otherRow = new QHBoxLayout(otherBox);
    importButton = new QPushButton("~client_button_import_pdf", otherBox);
    importButton->setObjectName("bsSkinButton6");
    previewButton = new QPushButton("~client_button_preview", otherBox);
    previewButton->setObjectName("PreviewButton");
    previewButton->hide();
    getServerXmlSettingsButton = new QPushButton(otherBox);
    getServerXmlSettingsButton->setObjectName("GetServerXMLSettingsButton");
    getServerXmlSettingsButton->hide();
    connect(getServerXmlSettingsButton, &QPushButton::clicked, this, &MainWindow::requestServerSettings);
    auto* processServerXmlSettingsButton = new QPushButton(otherBox);
    processServerXmlSettingsButton->setObjectName("ProcessServerXMLSettingsButton");
    processServerXmlSettingsButton->hide();
    connect(processServerXmlSettingsButton, &QPushButton::clicked, this, &MainWindow::processServerSettings);
    implodeMenuButton = new QPushButton("~client_button_save_postage", otherBox);
    implodeMenuButton->setObjectName("ImplodeMenuButton");
    otherRow->addWidget(importButton);
    otherRow->addWidget(implodeMenuButton);
    otherRow->addWidget(previewButton);
    // The service's web pages.
    const std::pair<const char*, QString ProviderConfig::*> webButtons[] = {
        {"CustomerCenterButton", &ProviderConfig::webInterfaceUrl},
        {"IncreaseFundButton", &ProviderConfig::chargeUrl},
        {"FAQButton", &ProviderConfig::documentationUrl}};
    const char* const webCaptions[] = {"~client_button_open_center", "~client_button_charge", "~client_button_faq"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(webCaptions[i], otherBox);
        button->setObjectName(webButtons[i].first);
        const QString ProviderConfig::*url = webButtons[i].second;
        connect(button, &QPushButton::clicked, this, [this, url] { openWebPage(provider.*url); });
        otherRow->addWidget(button);
    }
    otherRow->addStretch();
    column->addWidget(otherBox);

    mainArea = new QStackedWidget(central);
    registerView = new RegisterView(mainArea);
    mainArea->addWidget(registerView);
    connect(ribbon, &QTabBar::currentChanged, registerView,
            [this](int tab) { registerView->switchPage(tab == 1 ? RegisterPage::Sent : RegisterPage::ReadyToSend); });
    connect(registerView, &RegisterView::pageSwitched, this, &MainWindow::pageSwitched);
    connect(registerView, &RegisterView::totalsRequested, this,
            [this] { totalsBox->showTotals(computeTotals(registerView->model())); });
    connect(registerView, &RegisterView::sortStateChanged, this, [this](RegisterSort sort) {
        sortColumn = sort.column;
        sortDescending = sort.descending;
    });
    registerView->setLargeFileNotice(
        [this](const QString& text) {
            progressDialog->showProgress(100, text);
            QApplication::processEvents();
        },
        [this] { progressDialog->hideProgress(); });

    auto* appMenuArea = new QWidget(mainArea);
    auto* appMenuRow = new QHBoxLayout(appMenuArea);
    appMenu = new QListWidget(appMenuArea);
    appMenu->setObjectName("AppMenu");
    appMenu->setFixedWidth(160);
    appMenuPages = new QStackedWidget(appMenuArea);
    for (const char* item : appMenuItems) {
        appMenu->addItem(QString::fromUtf8(item));
        appMenuPages->addWidget(new QWidget(appMenuPages));
    }
    // The page reads the folder layout only when its button is pressed.
    auto* hotFolderPage = new HotFolderPage(layout, appMenuPages);
    placeMenuPage(hotFolderMenuItem, hotFolderPage);
    auto* infoPage = new InfoPage(
        platform::programFolder(), [](const QUrl& url) { QDesktopServices::openUrl(url); }, appMenuPages);
    placeMenuPage(infoMenuItem, infoPage);
    proxyPage = new ProxyPage(appMenuPages);
    placeMenuPage(proxyMenuItem, proxyPage);
    loginDataPage = new LoginDataPage(appMenuPages);
    placeMenuPage(loginMenuItem, loginDataPage);
    connect(loginDataPage, &LoginDataPage::forgottenPasswordRequested, this,
            [this] { openWebPage(provider.lostPasswordUrl); });
    setupAssistentTimer = new QTimer(this);
    setupAssistentTimer->setObjectName("SetupAssistentTimer");
    setupAssistentTimer->setSingleShot(true);
    setupAssistentTimer->setInterval(1000);
    connect(setupAssistentTimer, &QTimer::timeout, this, &MainWindow::showSetupAssistant);
    archivePage = new ArchivePage(layout.velmoraIni(), appMenuPages);
    placeMenuPage(archiveMenuItem, archivePage);
    stationeryPage = new StationeryPage(appMenuPages);
    placeMenuPage(stationeryMenuItem, stationeryPage);
    costCentrePage = new CostCentrePage(appMenuPages);
    placeMenuPage(costCentreMenuItem, costCentrePage);
    auto* languagePage = appMenuPages->widget(languageMenuItem);
    auto* languageColumn = new QVBoxLayout(languagePage);
    languageColumn->addWidget(new QLabel("~client_text_language_select", languagePage));
    chooseLanguageListBox = new QListWidget(languagePage);
    chooseLanguageListBox->setObjectName("ChooseLanguageListBox");
    languageColumn->addWidget(chooseLanguageListBox);
    auto* saveLanguageButton = new QPushButton("~client_button_save_settings", languagePage);
    languageColumn->addWidget(saveLanguageButton);
    connect(saveLanguageButton, &QPushButton::clicked, this, &MainWindow::saveLanguage);
    // The language and diagnostics pages are not offered; the language page stays
    // the initially active one.
    appMenu->item(languageMenuItem)->setHidden(true);
    appMenu->item(diagnosticsMenuItem)->setHidden(true);
    connect(appMenu, &QListWidget::currentRowChanged, appMenuPages, &QStackedWidget::setCurrentIndex);
    appMenuRow->addWidget(appMenu);
    appMenuRow->addWidget(appMenuPages, 1);
    mainArea->addWidget(appMenuArea);
    connect(appButton, &QToolButton::toggled, this, [this](bool open) {
        // Closing the menu keeps what its pages show.
        if (!open) {
            if (setupAssistant) setupAssistant->hide();
            saveStationery();
            saveCostCentres();
            saveProxySettings();
            archivePage->save();
            saveLoginData(loginDataPage->loginData());
        }
        mainArea->setCurrentIndex(open ? appMenuPage : registerPage);
    });
    column->addWidget(mainArea, 1);

    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(buildLowerLeftControls(central), 1, Qt::AlignBottom);
    changeOptionMenuButton = new QPushButton("~client_register_edit_selected", central);
    changeOptionMenuButton->setObjectName("ChangeOptionMenuButton");
    lowerRow->addWidget(changeOptionMenuButton, 0, Qt::AlignBottom);
    totalsBox = new TotalsBox(central);
    lowerRow->addWidget(totalsBox);
    column->addLayout(lowerRow);
    versionLabel = new QLabel(central);
    versionLabel->setObjectName("VersionLabel");
    column->addWidget(versionLabel);
    setCentralWidget(central);
}

void MainWindow::placeMenuPage(int item, QWidget* page) {
    // The menu item's placeholder page gives way to the real one.
    delete appMenuPages->widget(item);
    appMenuPages->insertWidget(item, page);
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
    pendingJobsButton = std::make_unique<PendingJobsButton>(*showFilesToProcessButton, *fundLabel, *startUploadButton,
                                                            *previewSkinButton);
    return area;
}

bool MainWindow::stop(const QString& notice) {
    showUserNotice(notice);
    return false;
}

bool MainWindow::create() {
    const QString programFolder = platform::programFolder();
    startCompanionPrograms();
    shutdownChangeNotify->setFolder(programFolder + "res", false);
    shutdownChangeNotify->setActive(true);

    if (!readProviderConfig()) return false;
    layout = FolderLayout::forProvider(programFolder, provider.providerId);
    Log::setFolder(layout.appDataFolder);

    QString language = profile::readString(layout.velmoraIni(), "settings", "lang");
    if (language.isEmpty()) language = provider.lang;
    Localisation::setLanguage(language);
    // The standard buttons of message boxes and dialogs speak the same language.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    fillLanguageList();
    applyTranslations();

    if (!createDataFolders()) return false;
    platform::deletePendingFiles(layout.appDataFolder);
    createIntakeWindows();
    unprocessedClientChangeNotify->setActive(false);
    unprocessedClientChangeNotify->setFolder(layout.intakeFolder, true);
    unprocessedClientChangeNotify->setActive(true);
    if (const QString failed = layout.createSpoolFolder(); !failed.isEmpty())
        return stop(Localisation::format("client_error_create_dir_parents", {failed}));
    if (!QDir().mkpath(layout.clientPdfFolder))
        return stop(Localisation::format("client_error_create_dir_parents", {layout.clientPdfFolder}));

    setAcceptDrops(true);
    forwardingReceiver->listen(windowTitle(), instanceGuard);
    return true;
}

void MainWindow::showTransfer(const QString& progressText) {
    setEnabled(false);
    progressDialog->showProgress(100, progressText);
    QApplication::processEvents();
}

void MainWindow::endTransfer() {
    progressDialog->hideProgress();
    setEnabled(true);
}

void MainWindow::createIntakeWindows() {
    httpClient = std::make_unique<HttpClient>();
    // A provider that names its own authority is trusted by it alone; otherwise
    // the machine's roots exported at start, or the system store.
    if (!provider.caFile.isEmpty())
        httpClient->setCaBundle(provider.caFile);
    else
        useExportedTrustedRoots(*httpClient, platform::programFolder(), layout.appDataFolder);
    httpClient->setNameMismatchHandler(
        [](const QString& subject) { showUserNotice(Localisation::format("client_error_ssl_cn", {subject})); });
    networkSettings = std::make_unique<NetworkSettings>(*httpClient, layout.velmoraIni(), keyring);
    proxyPage->showSettings(networkSettings->apply().inUse);
    const auto transferBegins = [this](const QString& progressText) { showTransfer(progressText); };
    const auto transferEnds = [this] { endTransfer(); };
    CountryListDownload countryLists(*httpClient, provider, layout, {transferBegins, transferEnds},
                                     [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    processErrorForm = std::make_unique<ProcessErrorForm>(std::move(countryLists));
    const auto notice = [](const ServiceNotice& notice) { showUserNotice(notice.text); };
    countryListUpdate = std::make_unique<CountryListUpdate>(
        *httpClient, provider, layout,
        CountryListUpdate::Hooks{transferBegins, transferEnds, isCountryListText, discardCountryList});
    // Only installers signed with the provider's key shipped beside the programs are started.
    softwareUpdate = std::make_unique<SoftwareUpdate>(*httpClient, provider, layout,
                                                      platform::programFolder() + "res/update-key.pem",
                                                      SoftwareUpdate::Hooks{transferBegins, transferEnds});
    updateQuestions = std::make_unique<UpdateQuestions>(
        *softwareUpdate, serviceSettings,
        [this](const QString& text, QMessageBox::StandardButtons buttons) {
            return QMessageBox::question(this, windowTitle(), text, buttons);
        },
        // The installer replaces the client: it ends once the installer runs.
        [this] { QTimer::singleShot(0, this, &QWidget::close); });
    settingsExchange = std::make_unique<SettingsExchange>(
        *httpClient, provider, layout, serviceSettings,
        SettingsExchangeHooks{transferBegins, transferEnds, notice,
                              [this] { return updateQuestions->mandatoryCheck(); },
                              [this] { updateQuestions->optionalCheck(); },
                              countryListCheckHook(*countryListUpdate, serviceSettings, notice)});
    importWindow = std::make_unique<ImportWindow>(layout, this);
    connect(importButton, &QPushButton::clicked, importWindow.get(), &ImportWindow::showImport);
    connect(importWindow.get(), &ImportWindow::importFinished, this, [this] {
        wizard->findAllFiles();
        wizard->show();
    });
    wizard = new RecognitionWizard({layout, provider.softwareName, provider.addressPattern}, serviceSettings, this);
    connect(showFilesToProcessButton, &QPushButton::clicked, wizard, &QWidget::show);
    connect(wizard, &RecognitionWizard::shownForChoosing, this, [this] { pendingJobsButton->hide(); });
    connect(wizard, &RecognitionWizard::closedWithJobsPending, this,
            [this](int jobCount) { pendingJobsButton->show(jobCount); });
    connect(wizard, &RecognitionWizard::errorReported, processErrorForm.get(), &ProcessErrorForm::addEntry);
    connect(wizard, &RecognitionWizard::registerReloadRequested, registerView, &RegisterView::loadRegister);
    // Reloading a long register after every letter would slow the run down.
    connect(wizard, &RecognitionWizard::letterStoredDuringRun, this, [this] {
        if (registerView->model().rowCount() <= 99) registerView->loadRegister();
    });
    connect(wizard, &RecognitionWizard::processingFinished, this, [this] {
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

bool MainWindow::readProviderConfig() {
    provider = ProviderConfig::load(providerConfigPath(platform::programFolder()));
    QApplication::setApplicationName(provider.softwareName);
    setWindowTitle(provider.softwareName + program::captionSuffix);
    if (provider.missingRequiredKeys().isEmpty()) return true;
    // The language table is not loaded yet: this text is fixed.
    return stop(QStringLiteral("Beim Einlesen der Datei \"%1\" ist ein Fehler aufgetreten.").arg("res/global.ini"));
}

bool MainWindow::createDataFolders() {
    const QString& appData = layout.appDataFolder;
    // Every recipient and letter of the user is kept here: private to the user.
    if (!platform::createPrivateFolder(appData))
        return stop(Localisation::format("client_error_create_adir_parents", {appData}));
    const QString probe = platform::createTempFile(appData, "DA");
    if (probe.isEmpty() || !QFile::remove(probe))
        return stop(Localisation::format("client_error_adir_writable", {appData}));
    if (!QDir().mkpath(layout.intakePsFolder))
        return stop(Localisation::format("client_error_create_dir_parents", {layout.intakePsFolder}));
    if (!QDir().mkpath(layout.intakePdfFolder))
        showUserNotice(Localisation::format("client_error_create_dir_parents", {layout.intakePdfFolder}));
    return true;
}

void MainWindow::fillLanguageList() {
    chooseLanguageListBox->clear();
    for (const LanguageEntry& entry : Localisation::languages()) {
        auto* item = new QListWidgetItem(entry.displayName + " (" + entry.code + ")", chooseLanguageListBox);
        item->setData(Qt::UserRole, entry.code);
        if (entry.code == Localisation::language()) chooseLanguageListBox->setCurrentItem(item);
    }
}

void MainWindow::applyTranslations() {
    versionLabel->setText(Localisation::format("client_version", {program::versionText}));
    for (int i = 0; i < ribbon->count(); ++i) ribbon->setTabText(i, Localisation::translateMarked(ribbon->tabText(i)));
    for (int i = 0; i < appMenu->count(); ++i)
        appMenu->item(i)->setText(Localisation::translateMarked(appMenu->item(i)->text()));
    translateWindow(this);
    registerView->model().retranslate();
}

void MainWindow::pageSwitched(RegisterPage page) {
    if (previewWindow) previewWindow->hidePreview();
    const bool readyToSend = page == RegisterPage::ReadyToSend;
    startUploadButton->setEnabled(readyToSend);
    startUploadButton->setFocusPolicy(readyToSend ? Qt::StrongFocus : Qt::NoFocus);
    if (readyToSend) startUploadButton->setFocus();
}

void MainWindow::saveLanguage() {
    // The first entry and no selection both mean: the provider's language.
    const int row = chooseLanguageListBox->currentRow();
    const QString code = row > 0 ? chooseLanguageListBox->item(row)->data(Qt::UserRole).toString() : QString();
    try {
        profile::writeString(layout.velmoraIni(), "settings", "lang", code);
    } catch (const profile::WriteError& e) {
        Log::error(QString::fromStdString(e.what()));
    }
    showUserNotice(Localisation::text("client_text_language_save"));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown) return;
    shown = true;
    placeWindow();
    const QString ini = layout.velmoraIni();
    sortColumn = profile::readInt(ini, "settings", "sortcolumn", 14);
    sortDescending = profile::readInt(ini, "settings", "sortmode", 0) == 1;
    wizard->presetOptions();
    HotFolder::ensureConfigured(ini, layout.clientPdfFolder);
    // A desktop without a window manager never activates the window; the
    // sequence of the first activation must run all the same.
    QTimer::singleShot(0, this, &MainWindow::runFirstActivation);
}

void MainWindow::placeWindow() {
    const QString ini = layout.velmoraIni();
    const StoredPosition stored = readStoredPosition(ini, "mainform");
    QScreen* screen = QApplication::primaryScreen();
    const Placement placement =
        placeMainWindow(stored, screen->availableGeometry(), screen->virtualGeometry(), screen->size());
    setGeometry(placement.geometry);
    startMaximized = placement.startMaximized;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (!firstActivation || firstActivationRunning) return;
    // Run outside the event handler: the sequence may show dialogs.
    QTimer::singleShot(0, this, &MainWindow::runFirstActivation);
}

CompositionEnvironment MainWindow::compositionEnvironment() {
    const QString programFolder = platform::programFolder();
    // Workers hand a notice to the main thread.
    const auto showNotice = [this](const QString& notice) {
        QMetaObject::invokeMethod(this, [notice] { showUserNotice(notice); });
    };
    return {programFolder + "media/",
            provider.providerId,
            provider.softwareName,
            QDir::tempPath(),
            layout.appDataFolder,
            platform::ghostscriptProgram(programFolder),
            showNotice};
}

void MainWindow::createArchiveCopies() {
    archivePage->load(QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
    new CheckedLetterCopies(
        registerView->contextMenu(), *this, *mainConnection, compositionEnvironment(),
        [this] { return registerView->model().checkedRows(); },
        [this] { return int(archivePage->settings().directory.size()); });
}

void MainWindow::rebuildStationery() {
    try {
        const StationeryMenu menu = ::rebuildStationery(*mainConnection, StationerySettings::load(layout.velmoraIni()));
        stationeryEntries = menu.entries;
        stationeryPage->showPanels(menu.panels);
        wizard->setNewLetterStationery(menu.entries.first());
        if (menu.removedSets > 0) vacuumTimer->start();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Die Briefpapiersätze konnten nicht abgeglichen werden: ") +
                   QString::fromUtf8(error.what()));
    }
}

void MainWindow::saveStationery() {
    // Before the first activation the register has no database yet.
    if (firstActivation) return;
    saveStationerySettings(layout.velmoraIni(), stationeryPage->panels());
    rebuildStationery();
    registerView->loadRegister();
}

void MainWindow::saveCostCentres() {
    CostCentreTable table = costCentrePage->table();
    for (const QString& message : costCentreCorrectionMessages(validateCostCentres(table.names)))
        showUserNotice(message);
    costCentrePage->showTable(table);
    try {
        table.save(layout.velmoraIni());
    } catch (const profile::WriteError& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
    registerView->setCostCentresDefined(!table.definedNames().isEmpty());
    wizard->fillCostCentres();
    if (firstActivation) return;
    try {
        // Unsent letters lose cost centres that are no longer defined.
        if (::clearUndefinedCostCentres(layout.mainDb(), QStringList{"Kostenstellen-Bezeichnung"} + table.names) > 0)
            registerView->loadRegister();
    } catch (const std::exception& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
}

void MainWindow::saveProxySettings() {
    // Values that cannot work are shown beside their field and not stored.
    if (!networkSettings || !proxyPage->checkEnteredValues()) return;
    try {
        proxyPage->showSettings(networkSettings->save(proxyPage->settings()).inUse);
    } catch (const profile::WriteError& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
}

void MainWindow::saveLoginData(const LoginData& login) {
    if (firstActivation) return;
    try {
        storedlogin::save(layout.velmoraIni(), login, keyring);
    } catch (const profile::WriteError& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
    requestServerSettings();
}

void MainWindow::showSetupAssistant() {
    if (!setupAssistant) {
        setupAssistant = std::make_unique<SetupAssistant>(this);
        connect(setupAssistant.get(), &SetupAssistant::loginDataEntered, this, [this](const LoginData& login) {
            loginDataPage->showLoginData(login);
            saveLoginData(login);
        });
        connect(setupAssistant.get(), &SetupAssistant::registrationRequested, this,
                [this] { openWebPage(provider.registrationUrl); });
        connect(setupAssistant.get(), &SetupAssistant::forgottenPasswordRequested, this,
                [this] { openWebPage(provider.lostPasswordUrl); });
    }
    setupAssistant->showWith(loginDataPage->loginData());
}

void MainWindow::openWebPage(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

void MainWindow::createTransfer() {
    UploadHooks hooks;
    hooks.compose = [this, environment = compositionEnvironment()](const UploadMailing& mailing) {
        return composeForUpload(*mainConnection, mailing, environment, archivePage->settings());
    };
    hooks.mailingSent = [this](const UploadMailing& mailing) {
        // The preview of a letter that left shows no more.
        if (previewRunner->shared().focusedMailingId == mailing.id) previewWindow->hidePreview();
    };
    hooks.letterBegins = [this](int number, int total) { uploadWindow->letterBegins(number, total); };
    hooks.requestProgress = [this](qint64 done, qint64 expected) {
        uploadWindow->requestProgress(done, expected);
        QApplication::processEvents();
    };
    // While a mandatory update is pending, the transfer button offers the update instead.
    hooks.mandatoryUpdatePending = [this] { return updateQuestions->mandatoryPending(); };
    upload = std::make_unique<Upload>(*httpClient, provider, *mainConnection, std::move(hooks));
    uploadWindow = std::make_unique<UploadWindow>(this);
    connect(uploadWindow.get(), &UploadWindow::cancelRequested, this, [this] { upload->requestCancel(); });
    connect(startUploadButton, &QPushButton::clicked, this, &MainWindow::startTransfer);

    registerView->setCancellationCheck(
        [](const RegisterRow& row) { return canCancelOrder(cancellableMailingOf(row)); });
    connect(registerView, &RegisterView::cancellationRequested, this, &MainWindow::cancelOrderOf);
    // The cancel buttons of the sent page disappear as their 15 minutes run out.
    auto* cancellationRepaint = new QTimer(this);
    cancellationRepaint->setObjectName("CancelUploadedMailingTimer");
    connect(cancellationRepaint, &QTimer::timeout, registerView, [this] { registerView->grid().viewport()->update(); });
    cancellationRepaint->start(5000);
}

void MainWindow::cancelOrderOf(const RegisterRow& row) {
    const CancellationHooks hooks{[this](const QString& progressText) { showTransfer(progressText); },
                                  [this] { endTransfer(); }};
    const LoginData login = storedlogin::load(layout.velmoraIni(), keyring);
    try {
        const CancellationResult result =
            cancelOrder(*httpClient, provider, *mainConnection, login, cancellableMailingOf(row), hooks);
        if (result.balance) showBalance(*result.balance, login.userName);
        for (const ServiceNotice& notice : result.notices) showUserNotice(notice.text);
        if (result.outcome == CancellationResult::Outcome::LoginMissing) setupAssistentTimer->start();
    } catch (const std::exception& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
    registerView->loadRegister();
}

void MainWindow::showBalance(double balanceCents, const QString& userName) {
    const std::optional<QString> balance = balanceLineText(balanceCents, userName);
    fundLabel->setText(balance.value_or(QString()));
    fundLabel->setVisible(balance.has_value());
}

void MainWindow::startTransfer() {
    if (transferGaveUp || settingsExchange->connectionFailed()) {
        // The button reads "client_error_balance_again": the service is asked first.
        requestServerSettings();
        if (!settingsExchange->connectionFailed()) {
            transferGaveUp = false;
            startUploadButton->setText(Localisation::text("client_button_transfer"));
        }
        return;
    }
    const int checked = int(registerView->model().checkedRows().size());
    if (checked == 0) {
        showUserNotice(Localisation::text("client_text_check_letter"));
        return;
    }
    if (QMessageBox::question(this, windowTitle(), transferQuestion(checked), QMessageBox::Yes | QMessageBox::Abort) !=
        QMessageBox::Yes)
        return;
    showUploadWindow();
}

void MainWindow::showUploadWindow() {
    uploadWindow->showForTransfer();
    QTimer::singleShot(1, this, &MainWindow::runTransfer);
}

void MainWindow::runTransfer() {
    QList<UploadMailing> mailings;
    for (const RegisterRow& row : registerView->model().checkedRows()) mailings << uploadMailingOf(row);
    const LoginData login = storedlogin::load(layout.velmoraIni(), keyring);
    setEnabled(false);
    const UploadResult result = upload->run(login, mailings);
    setEnabled(true);
    uploadWindow->hide();
    registerView->loadRegister();
    if (result.balance) showBalance(*result.balance, login.userName);
    for (const ServiceNotice& notice : result.notices) showUserNotice(notice.text);
    using Outcome = UploadResult::Outcome;
    switch (result.outcome) {
        case Outcome::MandatoryUpdate: updateQuestions->mandatoryCheck(); break;
        case Outcome::LoginMissing:
        case Outcome::CredentialsRefused: setupAssistentTimer->start(); break;
        case Outcome::RetryScheduled: {
            const int seconds = int(result.retryPause.count());
            QTimer::singleShot(1, this, [this, seconds] {
                RetryWindow retry(seconds, this);
                if (retry.exec() == QDialog::Accepted) showUploadWindow();
            });
            break;
        }
        case Outcome::GaveUp:
            transferGaveUp = true;
            fundLabel->setText(Localisation::text("client_error_connect"));
            fundLabel->show();
            startUploadButton->setText(Localisation::text("client_error_balance_again"));
            break;
        default: break;
    }
}

void MainWindow::createPreview() {
    const CompositionEnvironment environment = compositionEnvironment();
    previewRunner = std::make_unique<PreviewRunner>(layout.mainDb(), environment);
    previewRunner->shared().focusedMailingId = registerView->focusedMailingId();
    const auto envelopeOf = [this](qint32 id) {
        const RegisterRow* row = registerView->model().findMailing(id);
        return row ? EnvelopeKind{row->c4 ? 1 : 0, row->region} : EnvelopeKind{};
    };
    previewWindow =
        std::make_unique<PreviewWindow>(*previewRunner, environment.mediaFolder, layout.velmoraIni(), envelopeOf);
    connect(registerView, &RegisterView::focusedMailingChanged, this,
            [this](qint32 id) { previewRunner->shared().focusedMailingId = id; });
    connect(previewSkinButton, &QPushButton::clicked, this, &MainWindow::togglePreview);
    connect(previewButton, &QPushButton::clicked, this, &MainWindow::togglePreview);
    connect(previewWindow.get(), &PreviewWindow::visibilityToggled, previewSkinButton, &QPushButton::setChecked);
    connect(registerView, &RegisterView::previewRequested, this, [this] {
        if (!previewWindow->isVisible()) togglePreview();
    });
    connect(registerView, &RegisterView::previewRefreshRequested, this, [this] {
        if (previewWindow->isVisible()) previewWindow->refresh();
    });

    recipientPreviewRunner = new RecipientPreviewRunner(environment.mediaFolder, this);
    connect(registerView, &RegisterView::recipientPreviewRequested, this, [this](qint32 id) {
        try {
            if (std::optional<RecipientPreviewData> data = readRecipientPreviewData(*mainConnection, id))
                recipientPreviewRunner->request(id, std::move(*data));
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Die Empfängervorschau der Sendung %1 konnte nicht gelesen werden: %2")
                           .arg(id)
                           .arg(QString::fromUtf8(error.what())));
        }
    });
    connect(recipientPreviewRunner, &RecipientPreviewRunner::pictureReady, this,
            [this](qint32 id, const QImage& picture) {
                if (registerView->hoveredMailingId() == id) registerView->recipientPanel().showPicture(picture);
            });
}

void MainWindow::togglePreview() {
    const QRect registerArea(registerView->mapTo(this, QPoint(0, 0)), registerView->size());
    const int stationeryColumn = registerView->grid().columnViewportPosition(RegisterColumns::firstOption);
    previewWindow->toggle(defaultPreviewPlace(geometry(), registerArea.left(), stationeryColumn));
}

void MainWindow::runFirstActivation() {
    if (!firstActivation || firstActivationRunning || closing) return;
    firstActivationRunning = true;
    if (startMaximized) showMaximized();
    const bool databaseReady = bringDatabaseUpToDate() && clearUndefinedCostCentres();
    if (databaseReady) {
        for (const char* name : {"watermark.pdf", "watermark_.pdf", "watermark2.pdf", "watermark2_.pdf"})
            QFile::remove(layout.appDataFolder + name);
        // The document saved by the previous run gives prices before the first request.
        processServerSettings();
        processServerSettings();
        registerView->attach(*mainConnection, layout.mainDb(), serviceSettings);
        loginDataPage->showLoginData(storedlogin::load(layout.velmoraIni(), keyring));
        rebuildStationery();
        costCentrePage->showTable(CostCentreTable::load(layout.velmoraIni()));
        registerView->setCostCentresDefined(!costCentrePage->table().definedNames().isEmpty());
        const OptionNotices notices{
            OptionNoticeWindow::registeredMail(layout.velmoraIni(), provider.certifiedMailInfoUrl, this),
            OptionNoticeWindow::paymentForm(layout.velmoraIni(), this), [this] { vacuumTimer->start(); }};
        const auto stationery = [this] { return stationeryEntries; };
        const auto latestProcessingDate = [this] { return serviceSettings.latestProcessingDate; };
        auto* optionMenus = new OptionCellMenus(*registerView, *mainConnection, layout.velmoraIni(), notices,
                                                latestProcessingDate, stationery);
        connect(registerView, &RegisterView::optionCellClicked, optionMenus, &OptionCellMenus::cellClicked);
        auto* checkedMenu =
            new CheckedMailingsMenu(*registerView, *mainConnection, layout.velmoraIni(), *changeOptionMenuButton,
                                    notices, latestProcessingDate, stationery, [this] {
                                        // Deleted letters leave the preview and free room in the store.
                                        if (previewWindow) previewWindow->hidePreview();
                                        vacuumTimer->start();
                                    });
        connect(registerView, &RegisterView::deleteFocusedRequested, checkedMenu, &CheckedMailingsMenu::deleteFocused);
        createPreview();
        createArchiveCopies();
        createTransfer();
        auto* collections = new CollectionControls(
            *registerView, *mainConnection, *implodeMenuButton,
            {[this] { return importWindow->isVisible(); }, [this] { return wizard->isVisible(); }, {}}, this);
        connect(collections, &CollectionControls::letterPreviewRequested, this,
                [this] { previewWindow->isVisible() ? previewWindow->refresh() : togglePreview(); });
        connect(collections, &CollectionControls::previewHideRequested, previewWindow.get(),
                &PreviewWindow::hidePreview);
        registerView->setSortState({sortColumn, sortDescending});
        registerView->loadRegister();
        wizard->setMainConnection(mainConnection.get());
        if (firstArgument == "-i") importWindow->showImport();
        if (!wizard->isProcessing()) {
            wizard->findAllFiles();
            if (wizard->jobCount() > 0) wizard->show();
        }
        firstActivation = false;
        QTimer::singleShot(0, getServerXmlSettingsButton, &QPushButton::click);
    }
    firstActivationRunning = false;
}

namespace {

// Shows the migration of an old database file in the progress dialog while the
// main window is disabled.
class WindowMigrationProgress : public MigrationProgress {
public:
    WindowMigrationProgress(QWidget& window, ProgressDialog& dialog) : window(window), dialog(dialog) {}
    void begin(const QString& text) override {
        window.setEnabled(false);
        dialog.showProgress(100, text);
        QApplication::processEvents();
    }
    void setValue(int percent) override { dialog.setProgress(percent); }
    void setText(const QString& text) override { dialog.setProgressText(text); }
    void end() override {
        dialog.hideProgress();
        window.setEnabled(true);
    }

private:
    QWidget& window;
    ProgressDialog& dialog;
};

}  // namespace

bool MainWindow::bringDatabaseUpToDate() {
    try {
        mainConnection = std::make_unique<Database>(layout.mainDb());
        prepareDatabaseFile(*mainConnection);
    } catch (const DatabaseError& e) {
        // Not a database, or held by another process: never touch it, end.
        mainConnection.reset();
        Log::error(QString::fromStdString(e.what()));
        showUserNotice(
            QStringLiteral("Die Datenbankdatei konnte nicht geöffnet werden. Bitte prüfen Sie, ob sie "
                           "durch einen anderen Prozess blockiert wird."));
        QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
        return false;
    }
    try {
        WindowMigrationProgress progress(*this, *progressDialog);
        if (const std::optional<int> column = migrateSchema(*mainConnection, layout.velmoraIni(), progress))
            sortColumn = *column;
        // Before the register and the job list see them: the letters of a run
        // that a crash interrupted go, its job stays pending.
        recoverInterruptedRun(*mainConnection, layout.mainDb());
        if (!vacuumTimer)
            vacuumTimer = new VacuumTimer(
                layout.mainDb(), [this] { return wizard->isProcessing(); }, this);
        vacuumTimer->start();
        return true;
    } catch (const std::exception& e) {
        // Rolled back: the next activation tries again.
        mainConnection.reset();
        Log::error(QString::fromStdString(e.what()));
        return false;
    }
}

bool MainWindow::clearUndefinedCostCentres() {
    const QString stored = profile::readString(layout.velmoraIni(), "userdata", "costcentre");
    try {
        ::clearUndefinedCostCentres(layout.mainDb(),
                                    QStringList{"Kostenstellen-Bezeichnung"} + costcentres::fromStoredValue(stored));
        return true;
    } catch (const std::exception& e) {
        Log::error(QString::fromStdString(e.what()));
        return false;
    }
}

void MainWindow::processServerSettings() {
    // During the first activation only the values count; notices and checks follow the first request.
    settingsExchange->process(firstActivation ? SettingsExchange::Processing::ValuesOnly
                                              : SettingsExchange::Processing::Complete);
}

void MainWindow::requestServerSettings() {
    const LoginData login = storedlogin::load(layout.velmoraIni(), keyring);
    const SettingsExchangeResult result = settingsExchange->request(login);
    if (result.outcome == SettingsExchangeResult::Outcome::LoginMissing || result.credentialsRefused)
        setupAssistentTimer->start();
    if (result.outcome == SettingsExchangeResult::Outcome::LoginMissing) return;
    const std::optional<QString> balance = balanceLineText(result.balance, login.userName);
    const bool failed = result.outcome == SettingsExchangeResult::Outcome::TransferFailed;
    fundLabel->setText(failed ? Localisation::text("client_error_connect") : balance.value_or(QString()));
    fundLabel->setVisible(failed || balance.has_value());
    // Unsent mailings take their prices from the new price list.
    registerView->loadRegister();
}

void MainWindow::handleForwardedCommand(const QString& command) {
    if (command != "-a" && command != "-m") return;
    Log::debug("Weitergeleiteter Programmstart empfangen: " + command);
    intakeRefreshWithBringToFront();
}

void MainWindow::intakeRefreshWithBringToFront() { intakeRefresh(*wizard, *pendingJobsButton); }

void MainWindow::closeEvent(QCloseEvent* event) {
    closing = true;
    if (wizard && wizard->isProcessing()) {
        // Stop the run safely first; the window closes when the batch has ended.
        wizard->cancelProcessing();
        event->ignore();
        return;
    }
    saveWindowState();
    if (wizard) wizard->setMainConnection(nullptr);
    mainConnection.reset();
    event->accept();
    QApplication::quit();
}

void MainWindow::saveWindowState() {
    try {
        const QString ini = layout.velmoraIni();
        const QRect workArea = QApplication::primaryScreen()->availableGeometry();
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

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    copyDroppedPdfFiles(paths, layout.intakePdfFolder);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // A press on the window background moves the window.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    QMainWindow::mousePressEvent(event);
}
