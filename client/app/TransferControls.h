#pragma once

#include "client/register/RegisterRow.h"
#include "client/service/SettingsExchange.h"
#include "client/service/Upload.h"
#include "client/service/TransferRunner.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class CountryListDownload;
class CountryListUpdate;
class Installation;
class QLabel;
class QPushButton;
class QWidget;
class RegisterView;
class ServiceSettingsValues;
class SoftwareUpdate;
class UpdateQuestions;
class UploadWindow;

// The window's half of every exchange with the service: the settings
// exchange with its update and country-list checks, the transfer of the
// checked letters with its windows and retries, and the cancellation of an
// order. Shows the balance line and the transfer button's state; the
// operations themselves come from the installation.
class TransferControls : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> askForLogin;                        // the setup assistant is to open
        std::function<void(const UploadMailing&)> mailingSent;  // the preview drops a letter that left
        std::function<void()> endClient;                         // an installer replaces the client
    };
    TransferControls(Installation& installation, ServiceSettingsValues& values, QWidget& window,
                     QLabel& fundLabel, QPushButton& startUploadButton,
                     RegisterView& registerView, Hooks hooks);
    ~TransferControls() override;

    // Applies the stored settings.xml to the service settings values; during
    // the first activation only the values count.
    void processServerSettings(SettingsExchange::Processing processing);
    // Exchanges the settings with the service on the stored login data and
    // shows the balance, or that the service cannot be reached.
    void requestServerSettings();
    // The transfer button and the sent page's cancel buttons, once the register is open.
    void attachRegister();
    // The country-list download of the processing error report.
    CountryListDownload countryListDownload();

private:
    TransferRunner backgroundRunner();
    void setTransferButton(const QString& caption, bool enabled);
    void startTransfer();
    void showUploadWindow();
    void runTransfer();
    UploadResult transferBesideEventLoop(const QList<UploadMailing>& mailings, const LoginData& login);
    void cancelOrderOf(const RegisterRow& row);
    // The balance line of the service's answer; a balance of -1 hides it.
    void showBalance(double balanceCents, const QString& userName);

    Installation& installation;
    ServiceSettingsValues& values;
    QWidget& window;
    QLabel& fundLabel;
    QPushButton& startUploadButton;
    RegisterView& registerView;
    Hooks hooks;
    std::unique_ptr<CountryListUpdate> countryListUpdate;
    std::unique_ptr<SoftwareUpdate> softwareUpdate;
    std::unique_ptr<UpdateQuestions> updateQuestions;
    std::unique_ptr<SettingsExchange> settingsExchange;
    std::atomic<bool> transferCancelled = false;  // the upload window's cancel button
    std::unique_ptr<UploadWindow> uploadWindow;
    // The last transfer gave up: the transfer button asks the service again first.
    bool transferGaveUp = false;
};
