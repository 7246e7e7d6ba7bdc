#pragma once

#include "client/composition/CompositionEnvironment.h"
#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"
#include "client/service/PasswordKeyring.h"
#include "client/service/ServiceSettingsValues.h"
#include "common/FolderLayout.h"
#include "common/LoginData.h"
#include "common/ProviderConfig.h"

#include <QMainWindow>

#include <memory>

class QListWidget;
class QStackedWidget;
class QTabBar;
class RegisterView;
class QLabel;
class TotalsBox;
class QPushButton;
class PendingJobsButton;
class RecognitionWizard;
class ImportWindow;
class ProcessErrorForm;
class HttpClient;
class SettingsExchange;
class NetworkSettings;
class CountryListUpdate;
class SoftwareUpdate;
class UpdateQuestions;
class ProgressDialog;
class Database;
class VacuumTimer;
class ArchivePage;
class StationeryPage;
class CostCentrePage;
class LoginDataPage;
class ProxyPage;
class SetupAssistant;
class Upload;
class UploadWindow;
class QTimer;
class PreviewRunner;
class PreviewWindow;
class RecipientPreviewRunner;
namespace platform {
class FolderWatch;
class ForwardingReceiver;
class SingleInstanceGuard;
}  // namespace platform

// The client's main window: its creation steps, show, first activation and
// close, the shutdown signal, forwarded starts and dropped PDF files.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The guard proves that this is the one running instance, which alone
    // receives the commands of later starts.
    MainWindow(const QString& firstArgument, const platform::SingleInstanceGuard& instanceGuard);
    ~MainWindow() override;

    // Runs the creation steps. False when a step stopped the start: the user
    // has been told why and the process ends.
    bool create();

    const FolderLayout& folders() const { return layout; }
    bool isClosing() const { return closing; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildWidgets();
    QWidget* buildLowerLeftControls(QWidget* parent);
    void placeMenuPage(int item, QWidget* page);
    void createIntakeWindows();
    // Around every exchange with the service: the window disabled and the
    // progress dialog with the text, then both back.
    void showTransfer(const QString& progressText);
    void endTransfer();
    void startCompanionPrograms();
    bool readProviderConfig();
    bool createDataFolders();
    void applyTranslations();
    void fillLanguageList();
    void placeWindow();
    void runFirstActivation();
    // The preview window and the register's recipient pictures, once the
    // register has its database.
    void createPreview();
    // Matches the stored stationery with the settings and rebuilds the page and both menus.
    void rebuildStationery();
    // The stationery page's sets into the settings, then the rebuild.
    void saveStationery();
    // The cost-centre page made valid (with the messages of what changed) and
    // written; the menus follow, unsent letters lose undefined cost centres.
    void saveCostCentres();
    // Writes the login data and exchanges the settings with them.
    void saveLoginData(const LoginData& login);
    // The proxy page checked, written and applied to the HTTP client.
    void saveProxySettings();
    void showSetupAssistant();
    void openWebPage(const QString& url);
    // The transfer: the upload of the checked letters with its windows.
    void createTransfer();
    void startTransfer();
    void showUploadWindow();
    void runTransfer();
    // The balance line of the service's answer; a balance of -1 hides it.
    void showBalance(double balanceCents, const QString& userName);
    // The cancel button of a sent letter, after its question was answered Yes.
    void cancelOrderOf(const RegisterRow& row);
    // The archive page's settings and the copy commands of the register menu.
    void createArchiveCopies();
    // What composing a letter needs of the installation and the session.
    CompositionEnvironment compositionEnvironment();
    void togglePreview();
    bool bringDatabaseUpToDate();
    // Unsent mailings lose cost centres that are no longer defined.
    bool clearUndefinedCostCentres();
    // Applies the stored settings.xml to the service settings values.
    void processServerSettings();
    // Exchanges the settings with the service on the stored login data and
    // shows the balance, or that the service cannot be reached.
    void requestServerSettings();
    void handleForwardedCommand(const QString& command);
    void intakeRefreshWithBringToFront();
    void saveLanguage();
    // The main window's part of a register page switch: the transfer button
    // works on the ready-to-send page only. The preview window and the totals
    // box join in when they exist.
    void pageSwitched(RegisterPage page);
    void saveWindowState();
    bool stop(const QString& notice);

    const QString firstArgument;
    const platform::SingleInstanceGuard& instanceGuard;
    ProviderConfig provider;
    FolderLayout layout;

    bool firstActivation = true;
    bool firstActivationRunning = false;
    bool startMaximized = false;
    bool closing = false;
    bool shown = false;
    int sortColumn = 14;
    bool sortDescending = false;

    std::unique_ptr<Database> mainConnection;
    VacuumTimer* vacuumTimer = nullptr;  // from the first activation on
    ServiceSettingsValues serviceSettings;
    platform::FolderWatch* shutdownChangeNotify;
    platform::FolderWatch* unprocessedClientChangeNotify;
    platform::ForwardingReceiver* forwardingReceiver;
    ProgressDialog* progressDialog;

    QTabBar* ribbon;
    QStackedWidget* mainArea;
    RegisterView* registerView;
    QListWidget* appMenu;
    QStackedWidget* appMenuPages;
    QListWidget* chooseLanguageListBox;
    ArchivePage* archivePage;
    StationeryPage* stationeryPage;
    CostCentrePage* costCentrePage;
    LoginDataPage* loginDataPage;
    ProxyPage* proxyPage;
    QTimer* setupAssistentTimer;
    std::unique_ptr<SetupAssistant> setupAssistant;
    std::unique_ptr<Upload> upload;
    std::unique_ptr<UploadWindow> uploadWindow;
    // The last transfer gave up: the transfer button asks the service again first.
    bool transferGaveUp = false;
    QStringList stationeryEntries;
    QLabel* versionLabel;
    QLabel* fundLabel;
    TotalsBox* totalsBox;
    QPushButton* changeOptionMenuButton;
    QPushButton* startUploadButton;
    QPushButton* previewSkinButton;
    QPushButton* previewButton;
    QPushButton* getServerXmlSettingsButton;
    QPushButton* showFilesToProcessButton;
    std::unique_ptr<PendingJobsButton> pendingJobsButton;
    QPushButton* importButton;
    QPushButton* implodeMenuButton;
    RecognitionWizard* wizard = nullptr;
    std::unique_ptr<ImportWindow> importWindow;
    // The one HTTP client of the process: it keeps the cookies and connections.
    std::unique_ptr<HttpClient> httpClient;
    std::unique_ptr<ProcessErrorForm> processErrorForm;
    std::unique_ptr<SettingsExchange> settingsExchange;
    // Holds the login and proxy passwords where the desktop has a keyring.
    const PasswordKeyring keyring;
    std::unique_ptr<NetworkSettings> networkSettings;
    std::unique_ptr<CountryListUpdate> countryListUpdate;
    std::unique_ptr<SoftwareUpdate> softwareUpdate;
    std::unique_ptr<UpdateQuestions> updateQuestions;
    std::unique_ptr<PreviewRunner> previewRunner;
    std::unique_ptr<PreviewWindow> previewWindow;
    RecipientPreviewRunner* recipientPreviewRunner = nullptr;
};
