#pragma once

#include "client/register/RegisterColumns.h"
#include "client/register/RegisterPage.h"
#include "client/service/ServiceSettingsValues.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class ApplicationMenu;
class ImportWindow;
class Installation;
class PendingJobsButton;
class PreviewControls;
class ProcessErrorForm;
class ProgressDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class RecognitionWizard;
class RegisterControls;
class RegisterView;
class SetupAssistant;
class TotalsBox;
class TransferControls;
class VacuumTimer;
namespace platform {
class FolderWatch;
class ForwardingReceiver;
class SingleInstanceGuard;
}  // namespace platform

// The client's main window: its creation steps, show, first activation and
// close, the shutdown signal, forwarded starts and dropped PDF files. The
// installation and the operations come from client/operations; the settings
// pages, the exchanges with the service and the preview have classes of their own.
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

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The widget groups, top to bottom.
    QLayout* buildRibbonRow(QWidget* parent);
    QGroupBox* buildOtherButtons(QWidget* parent);
    QWidget* buildRegisterArea(QWidget* parent);
    QLayout* buildLowerRow(QWidget* parent);
    QWidget* buildLowerLeftControls(QWidget* parent);

    void startCompanionPrograms();
    void applyLanguage();
    void createMenu();
    void createIntakeWindows();
    // Shows the import window, made anew after an import.
    void showImportWindow();
    void placeWindow();
    void runFirstActivation();
    // main.db brought up to date; false when the activation is to be tried again or the client ends.
    bool openRegister();
    // Names the damage of main.db and asks whether to repair it (a copy of it
    // stays beside it); true when it was repaired.
    bool repairDamagedRegister(const QString& damage);
    void markRegisterShown();
    void showSetupAssistant();
    void openWebPage(const QUrl& url);
    void handleForwardedCommand(const QString& command);
    void intakeRefreshWithBringToFront();
    // The main window's part of a register page switch: the transfer button
    // works on the ready-to-send page only; the preview hides.
    void pageSwitched(RegisterPage page);
    void saveWindowState();
    bool stop(const QString& notice);

    const QString firstArgument;
    const platform::SingleInstanceGuard& instanceGuard;
    std::unique_ptr<Installation> installation;

    bool firstActivation = true;
    bool firstActivationRunning = false;
    bool startMaximized = false;
    bool closing = false;
    bool shown = false;
    int sortColumn = RegisterColumns::dateColumn;
    bool sortDescending = false;

    VacuumTimer* vacuumTimer = nullptr;  // from the first activation on
    ServiceSettingsValues serviceSettings;
    platform::FolderWatch* shutdownChangeNotify;
    platform::FolderWatch* unprocessedClientChangeNotify;
    platform::ForwardingReceiver* forwardingReceiver;
    ProgressDialog* progressDialog;

    QToolButton* appButton;
    QTabBar* ribbon;
    QStackedWidget* mainArea;
    RegisterView* registerView;
    ApplicationMenu* applicationMenu = nullptr;
    QLabel* versionLabel;
    QLabel* fundLabel;
    TotalsBox* totalsBox;
    QPushButton* changeOptionMenuButton;
    QPushButton* startUploadButton;
    QPushButton* previewSkinButton;
    QPushButton* previewButton;
    QPushButton* getServerXmlSettingsButton;
    QPushButton* processServerXmlSettingsButton;
    QPushButton* showFilesToProcessButton;
    QPushButton* importButton;
    QPushButton* implodeMenuButton;
    std::unique_ptr<PendingJobsButton> pendingJobsButton;
    QTimer* setupAssistentTimer;
    std::unique_ptr<SetupAssistant> setupAssistant;
    // A window of its own, with its own taskbar entry, as the import window.
    std::unique_ptr<RecognitionWizard> wizard;
    // Made when the user asks for it; it ends after an import.
    QPointer<ImportWindow> importWindow;
    std::unique_ptr<ProcessErrorForm> processErrorForm;
    TransferControls* transfer = nullptr;
    PreviewControls* preview = nullptr;
    RegisterControls* registerControls = nullptr;  // from the first activation on
};
