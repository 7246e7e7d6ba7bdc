#include "client/app/MainWindow.h"

#include "client/intake/DroppedFiles.h"
#include "client/intake/widgets/IntakeRefresh.h"
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/intake/widgets/PendingJobsButton.h"
#include "client/base/ProgramIdentity.h"
#include "client/ui/ProgressDialog.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"
#include "client/ui/WindowPlacement.h"
#include "client/intake/HotFolder.h"
#include "client/intake/widgets/HotFolderPage.h"
#include "client/intake/widgets/ImportWindow.h"
#include "client/intake/widgets/ProcessErrorForm.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/CostCentreCleanup.h"
#include "client/store/Database.h"
#include "client/store/SchemaMigration.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"
#include "platform/DeleteAtNextStart.h"
#include "platform/FolderWatch.h"
#include "platform/ForwardingReceiver.h"
#include "platform/KnownFolders.h"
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
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Items of the application menu, in menu order.
const char* const appMenuItems[] = {
    "~client_header_language_select", "~client_menue_login", "~client_menue_archive", "~client_menue_hotfolder",
    "~client_menue_stationery", "Kostenstelle(n)", "~client_menue_proxy", "~client_menue_info",
    "~client_header_diagnostic"};
constexpr int languageMenuItem = 0;
constexpr int hotFolderMenuItem = 3;
constexpr int diagnosticsMenuItem = 8;

constexpr int registerPage = 0;
constexpr int appMenuPage = 1;

std::optional<int> storedInt(const QString& ini, const char* key) {
    const QString value = profile::readString(ini, "position", key);
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

TForm1::TForm1(const QString& firstArgument, const platform::SingleInstanceGuard& instanceGuard)
    : firstArgument(firstArgument), instanceGuard(instanceGuard) {
    setObjectName("Form1");
    setMinimumSize(1000, 270);
    buildWidgets();
    progressDialog = new TCustomProgressDialogForm(this);
    ShutdownChangeNotify = new platform::FolderWatch(this);
    UnprocessedClientChangeNotify = new platform::FolderWatch(this);
    forwardingReceiver = new platform::ForwardingReceiver(this);
    connect(ShutdownChangeNotify, &platform::FolderWatch::changed, this, [this] {
        Log::debug("Eine Dateinamensänderung im Ordner res beendet das Programm");
        close();
    });
    connect(UnprocessedClientChangeNotify, &platform::FolderWatch::changed, this,
            &TForm1::intakeRefreshWithBringToFront);
    connect(forwardingReceiver, &platform::ForwardingReceiver::messageReceived, this,
            &TForm1::handleForwardedCommand);
}

TForm1::~TForm1() = default;

void TForm1::buildWidgets() {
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
    auto* previewButton = new QPushButton("~client_button_preview", otherBox);
    previewButton->setObjectName("PreviewButton");
    previewButton->hide();
    otherRow->addWidget(importButton);
    otherRow->addWidget(previewButton);
    otherRow->addStretch();
    column->addWidget(otherBox);

    mainArea = new QStackedWidget(central);
    registerView = new RegisterView(mainArea);
    mainArea->addWidget(registerView);
    connect(ribbon, &QTabBar::currentChanged, registerView, [this](int tab) {
        registerView->switchPage(tab == 1 ? RegisterPage::Sent : RegisterPage::ReadyToSend);
    });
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
    AppMenu = new QListWidget(appMenuArea);
    AppMenu->setObjectName("AppMenu");
    AppMenu->setFixedWidth(160);
    AppMenuPages = new QStackedWidget(appMenuArea);
    for (const char* item : appMenuItems) {
        AppMenu->addItem(QString::fromUtf8(item));
        AppMenuPages->addWidget(new QWidget(AppMenuPages));
    }
    // The page reads the folder layout only when its button is pressed.
    auto* hotFolderPage = new HotFolderPage(layout, AppMenuPages);
    delete AppMenuPages->widget(hotFolderMenuItem);
    AppMenuPages->insertWidget(hotFolderMenuItem, hotFolderPage);
    auto* languagePage = AppMenuPages->widget(languageMenuItem);
    auto* languageColumn = new QVBoxLayout(languagePage);
    languageColumn->addWidget(new QLabel("~client_text_language_select", languagePage));
    ChooseLanguageListBox = new QListWidget(languagePage);
    ChooseLanguageListBox->setObjectName("ChooseLanguageListBox");
    languageColumn->addWidget(ChooseLanguageListBox);
    auto* saveLanguageButton = new QPushButton("~client_button_save_settings", languagePage);
    languageColumn->addWidget(saveLanguageButton);
    connect(saveLanguageButton, &QPushButton::clicked, this, &TForm1::saveLanguage);
    // The language and diagnostics pages are not offered; the language page stays
    // the initially active one.
    AppMenu->item(languageMenuItem)->setHidden(true);
    AppMenu->item(diagnosticsMenuItem)->setHidden(true);
    connect(AppMenu, &QListWidget::currentRowChanged, AppMenuPages, &QStackedWidget::setCurrentIndex);
    appMenuRow->addWidget(AppMenu);
    appMenuRow->addWidget(AppMenuPages, 1);
    mainArea->addWidget(appMenuArea);
    connect(appButton, &QToolButton::toggled, this,
            [this](bool open) { mainArea->setCurrentIndex(open ? appMenuPage : registerPage); });
    column->addWidget(mainArea, 1);

    column->addWidget(buildLowerLeftControls(central));
    VersionLabel = new QLabel(central);
    VersionLabel->setObjectName("VersionLabel");
    column->addWidget(VersionLabel);
    setCentralWidget(central);
}

QWidget* TForm1::buildLowerLeftControls(QWidget* parent) {
    // Placed by hand: the pending-jobs button moves its neighbours when it appears.
    auto* area = new QWidget(parent);
    area->setFixedHeight(92);
    FundLabel = new QLabel(area);
    FundLabel->setObjectName("FundLabel");
    FundLabel->setGeometry(0, 18, 420, 18);
    FundLabel->hide();
    StartUploadButton = new QPushButton("~client_button_transfer", area);
    StartUploadButton->setObjectName("StartUploadButton");
    StartUploadButton->setGeometry(0, 38, 200, 26);
    PreviewSkinButton = new QPushButton("~client_button_preview", area);
    PreviewSkinButton->setObjectName("PreviewSkinButton");
    PreviewSkinButton->setCheckable(true);
    PreviewSkinButton->setGeometry(203, 38, 200, 26);
    ShowFilesToProcessButton = new QPushButton("~client_text_unprocessed", area);
    ShowFilesToProcessButton->setObjectName("ShowFilesToProcessButton");
    ShowFilesToProcessButton->setGeometry(0, 60, 200, 26);
    ShowFilesToProcessButton->hide();
    pendingJobsButton = std::make_unique<PendingJobsButton>(*ShowFilesToProcessButton, *FundLabel,
                                                            *StartUploadButton, *PreviewSkinButton);
    return area;
}

bool TForm1::stop(const QString& notice) {
    showUserNotice(notice);
    return false;
}

bool TForm1::create() {
    const QString programFolder = platform::programFolder();
    startCompanionPrograms();
    ShutdownChangeNotify->setFolder(programFolder + "res", false);
    ShutdownChangeNotify->setActive(true);

    if (!readProviderConfig()) return false;
    layout = FolderLayout::forProvider(programFolder, provider.providerId);
    Log::setFolder(layout.appDataFolder);

    Localisation::load(programFolder + "res/lang.csv");
    QString language = profile::readString(layout.velmoraIni(), "settings", "lang");
    if (language.isEmpty()) language = provider.lang;
    Localisation::setLanguage(language);
    fillLanguageList();
    applyTranslations();

    if (!createDataFolders()) return false;
    platform::deletePendingFiles(layout.appDataFolder);
    createIntakeWindows();
    UnprocessedClientChangeNotify->setActive(false);
    UnprocessedClientChangeNotify->setFolder(layout.intakeFolder, true);
    UnprocessedClientChangeNotify->setActive(true);
    if (!QDir().mkpath(layout.clientPdfFolder))
        return stop(Localisation::format("client_error_create_dir_parents", {layout.clientPdfFolder}));

    setAcceptDrops(true);
    forwardingReceiver->listen(windowTitle(), instanceGuard);
    return true;
}

void TForm1::createIntakeWindows() {
    httpClient = std::make_unique<HttpClient>();
    CountryListDownload countryLists(*httpClient, provider, layout,
                                     {[this](const QString& progressText) {
                                          setEnabled(false);
                                          progressDialog->showProgress(100, progressText);
                                          QApplication::processEvents();
                                      },
                                      [this] {
                                          progressDialog->hideProgress();
                                          setEnabled(true);
                                      }},
                                     [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    processErrorForm = std::make_unique<TProcessErrorForm>(std::move(countryLists));
    importWindow = std::make_unique<TImportForm>(layout, this);
    connect(importButton, &QPushButton::clicked, importWindow.get(), &TImportForm::showImport);
    connect(importWindow.get(), &TImportForm::importFinished, this, [this] {
        wizard->findAllFiles();
        wizard->show();
    });
    wizard = new TErkennungsartAuswahl({layout, provider.softwareName, provider.addressPattern}, serviceSettings, this);
    connect(ShowFilesToProcessButton, &QPushButton::clicked, wizard, &QWidget::show);
    connect(wizard, &TErkennungsartAuswahl::shownForChoosing, this, [this] { pendingJobsButton->hide(); });
    connect(wizard, &TErkennungsartAuswahl::closedWithJobsPending, this,
            [this](int jobCount) { pendingJobsButton->show(jobCount); });
    connect(wizard, &TErkennungsartAuswahl::errorReported, processErrorForm.get(), &TProcessErrorForm::addEntry);
    connect(wizard, &TErkennungsartAuswahl::registerReloadRequested, registerView, &RegisterView::loadRegister);
    // Reloading a long register after every letter would slow the run down.
    connect(wizard, &TErkennungsartAuswahl::letterStoredDuringRun, this, [this] {
        if (registerView->model().rowCount() <= 99) registerView->loadRegister();
    });
    connect(wizard, &TErkennungsartAuswahl::processingFinished, this, [this] {
        // A close that came during the batch waited for the run to be stopped.
        if (closing) QTimer::singleShot(0, this, &QWidget::close);
    });
}

void TForm1::startCompanionPrograms() {
    // Each keeps to one instance itself; a missing one is not reported.
    const QString programFolder = platform::programFolder();
    platform::startProgram(programFolder + "vmrhelper", {});
    platform::startProgram(programFolder + "printsmith", {});
}

bool TForm1::readProviderConfig() {
    provider = ProviderConfig::load(providerConfigPath(platform::programFolder()));
    QApplication::setApplicationName(provider.softwareName);
    setWindowTitle(provider.softwareName + program::captionSuffix);
    if (provider.missingRequiredKeys().isEmpty()) return true;
    // The language table is not loaded yet: this text is fixed.
    return stop(QStringLiteral("Beim Einlesen der Datei \"%1\" ist ein Fehler aufgetreten.").arg("res/global.ini"));
}

bool TForm1::createDataFolders() {
    const QString& appData = layout.appDataFolder;
    if (!QDir().mkpath(appData))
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

void TForm1::fillLanguageList() {
    ChooseLanguageListBox->clear();
    for (const LanguageEntry& entry : Localisation::languages()) {
        auto* item = new QListWidgetItem(entry.displayName + " (" + entry.code + ")", ChooseLanguageListBox);
        item->setData(Qt::UserRole, entry.code);
        if (entry.code == Localisation::language()) ChooseLanguageListBox->setCurrentItem(item);
    }
}

void TForm1::applyTranslations() {
    VersionLabel->setText(Localisation::format("client_version", {program::versionText}));
    for (int i = 0; i < ribbon->count(); ++i) ribbon->setTabText(i, Localisation::translateMarked(ribbon->tabText(i)));
    for (int i = 0; i < AppMenu->count(); ++i)
        AppMenu->item(i)->setText(Localisation::translateMarked(AppMenu->item(i)->text()));
    translateWindow(this);
}

void TForm1::saveLanguage() {
    // The first entry and no selection both mean: the provider's language.
    const int row = ChooseLanguageListBox->currentRow();
    const QString code = row > 0 ? ChooseLanguageListBox->item(row)->data(Qt::UserRole).toString() : QString();
    try {
        profile::writeString(layout.velmoraIni(), "settings", "lang", code);
    } catch (const profile::WriteError& e) {
        Log::error(QString::fromStdString(e.what()));
    }
    showUserNotice(Localisation::text("client_text_language_save"));
}

void TForm1::showEvent(QShowEvent* event) {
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
    QTimer::singleShot(0, this, &TForm1::runFirstActivation);
}

void TForm1::placeWindow() {
    const QString ini = layout.velmoraIni();
    const StoredPosition stored{storedInt(ini, "mainformwidth"), storedInt(ini, "mainformheight"),
                                storedInt(ini, "mainformleft"), storedInt(ini, "mainformtop")};
    QScreen* screen = QApplication::primaryScreen();
    const Placement placement =
        placeMainWindow(stored, screen->availableGeometry(), screen->virtualGeometry(), screen->size());
    setGeometry(placement.geometry);
    startMaximized = placement.startMaximized;
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (!firstActivation || firstActivationRunning) return;
    // Run outside the event handler: the sequence may show dialogs.
    QTimer::singleShot(0, this, &TForm1::runFirstActivation);
}

void TForm1::runFirstActivation() {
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
        registerView->setSortState({sortColumn, sortDescending});
        registerView->loadRegister();
        wizard->setMainConnection(mainConnection.get());
        if (firstArgument == "-i") importWindow->showImport();
        if (!wizard->isProcessing()) {
            wizard->findAllFiles();
            if (wizard->jobCount() > 0) wizard->show();
        }
        firstActivation = false;
    }
    firstActivationRunning = false;
}

namespace {

// Shows the migration of an old database file in the progress dialog while the
// main window is disabled.
class WindowMigrationProgress : public MigrationProgress {
public:
    WindowMigrationProgress(QWidget& window, TCustomProgressDialogForm& dialog) : window(window), dialog(dialog) {}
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
    TCustomProgressDialogForm& dialog;
};

}  // namespace

bool TForm1::bringDatabaseUpToDate() {
    try {
        mainConnection = std::make_unique<Database>(layout.mainDb());
        prepareDatabaseFile(*mainConnection);
    } catch (const DatabaseError& e) {
        // Not a database, or held by another process: never touch it, end.
        mainConnection.reset();
        Log::error(QString::fromStdString(e.what()));
        showUserNotice(QStringLiteral("Die Datenbankdatei konnte nicht geöffnet werden. Bitte prüfen Sie, ob sie "
                                      "durch einen anderen Prozess blockiert wird."));
        QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
        return false;
    }
    try {
        WindowMigrationProgress progress(*this, *progressDialog);
        if (const std::optional<int> column = migrateSchema(*mainConnection, layout.velmoraIni(), progress))
            sortColumn = *column;
        return true;
    } catch (const std::exception& e) {
        // Rolled back: the next activation tries again.
        mainConnection.reset();
        Log::error(QString::fromStdString(e.what()));
        return false;
    }
}

bool TForm1::clearUndefinedCostCentres() {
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

void TForm1::processServerSettings() {
    processSettingsDocument(layout.appDataFolder + "settings.xml", serviceSettings);
}

void TForm1::handleForwardedCommand(const QString& command) {
    if (command != "-a" && command != "-m") return;
    Log::debug("Weitergeleiteter Programmstart empfangen: " + command);
    intakeRefreshWithBringToFront();
}

void TForm1::intakeRefreshWithBringToFront() {
    intakeRefresh(*wizard, *pendingJobsButton);
}

void TForm1::closeEvent(QCloseEvent* event) {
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

void TForm1::saveWindowState() {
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

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    copyDroppedPdfFiles(paths, layout.intakePdfFolder);
}

void TForm1::mousePressEvent(QMouseEvent* event) {
    // A press on the window background moves the window.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    QMainWindow::mousePressEvent(event);
}
