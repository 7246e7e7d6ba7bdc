/*
 * Connects the transfer button, the balance label and the register view with the exchanges with
 * the service. The constructor builds the update and settings objects, attachRegister later
 * creates the upload window and connects the signals, and a confirmed click then runs through
 * startTransfer, showUploadWindow, runTransfer and transferBesideEventLoop. Letters are sent on a
 * worker thread while the GUI thread keeps answering; the worker's reports are passed back to the
 * GUI thread before they reach a widget. Two flags carry state: transferCancelled within one
 * transfer, transferGaveUp from one click to the next.
 */
#include "client/app/TransferControls.h"

#include "client/app/UpdateQuestions.h"
#include "client/app/UploadWindow.h"
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/operations/Installation.h"
#include "client/operations/LetterTransfer.h"
#include "client/recognition/CountryList.h"
#include "client/register/BalanceLine.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTransfer.h"
#include "client/register/StoreFailure.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"
#include "client/service/CountryListDownload.h"
#include "client/service/CountryListUpdate.h"
#include "client/service/OrderCancellation.h"
#include "client/service/SoftwareUpdate.h"
#include "client/store/Database.h"
#include "client/ui/BackgroundRun.h"
#include "client/ui/GuiThreadCall.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

// The order of construction matters: the hooks of settingsExchange reach updateQuestions and
// countryListUpdate, and updateQuestions keeps a reference to softwareUpdate. The header declares
// these members in the same order, so destruction runs backwards and each object goes before those
// it refers to.
TransferControls::TransferControls(Installation& installation, ServiceSettingsValues& values, QWidget& window,
                                   QLabel& fundLabel, QPushButton& startUploadButton,
                                   RegisterView& registerView, Hooks hooks)
    : QObject(&window),
      installation(installation),
      values(values),
      window(window),
      fundLabel(fundLabel),
      startUploadButton(startUploadButton),
      registerView(registerView),
      hooks(std::move(hooks)) {
    const TransferRunner inBackground = backgroundRunner();
    const auto notice = [](const ServiceNotice& notice) { showUserNotice(notice.text); };
    HttpClient& http = installation.http();
    const ProviderConfig& provider = installation.provider();
    const FolderLayout& folders = installation.folders();
    countryListUpdate = std::make_unique<CountryListUpdate>(
        http, provider, folders, CountryListUpdate::Hooks{{}, {}, isCountryListText, discardCountryList, inBackground});
    // Only installers signed with the provider's key shipped beside the programs are started.
    softwareUpdate = std::make_unique<SoftwareUpdate>(http, provider, folders,
                                                      folders.programFolder + "res/update-key.pem",
                                                      SoftwareUpdate::Hooks{{}, {}, inBackground});
    // Inside the constructor the parameters window and hooks hide the members of the same name.
    // The members are meant here, hence this->: the parameter hooks has already been moved from,
    // and the lambda runs long after the parameters are gone.
    updateQuestions = std::make_unique<UpdateQuestions>(
        *softwareUpdate, values,
        [this](const QString& text, QMessageBox::StandardButtons buttons) {
            return Question::ask(&this->window, text, buttons, QMessageBox::NoButton, this->window.windowTitle());
        },
        this->hooks.endClient);
    settingsExchange = std::make_unique<SettingsExchange>(
        http, provider, folders, values,
        SettingsExchangeHooks{{}, {}, notice, [this] { return updateQuestions->mandatoryCheck(); },
                              [this] { updateQuestions->optionalCheck(); },
                              countryListCheckHook(*countryListUpdate, values, notice), inBackground});
}

// Defined here because the header only forward-declares classes held by unique_ptr, such as
// UploadWindow, and deleting them needs the complete types.
TransferControls::~TransferControls() = default;

CountryListDownload TransferControls::countryListDownload() {
    // The last argument opens a local path with the program the desktop assigns to it;
    // fromLocalFile is needed to make a file URL of the plain path.
    return CountryListDownload(
        installation.http(), installation.provider(), installation.folders(),
        {{}, {}, backgroundRunner()}, [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}

// The runner returned keeps a pointer to this object for its window, so it must not be called
// after this object is gone.
TransferRunner TransferControls::backgroundRunner() {
    // The transfer runs on a worker thread while the window keeps answering,
    // with the progress and a Cancel button over it.
    return [this](const QString& text, const ServiceTransfer& transfer) {
        // The transfer is held by reference and must not be used once runInBackground has
        // returned.
        runInBackground(&window, text, [&transfer](const BackgroundProgress& progress) { transfer(progress); });
    };
}

void TransferControls::processServerSettings(SettingsExchange::Processing processing) {
    settingsExchange->process(processing);
}

// Without login data the button gets its old caption back and the balance line stays as it was.
// Refused credentials open the assistant as well, but the method then runs on and updates the
// button, the label and the register.
void TransferControls::requestServerSettings() {
    // Read once, so that the balance line is built with the user name the service was asked about,
    // even if askForLogin leads to other login data being stored.
    const LoginData login = installation.storedLogin();
    // While the service is asked, the transfer button says so and waits.
    const QString caption = startUploadButton.text();
    setTransferButton(Localisation::text("client_text_balance_check"), false);
    const SettingsExchangeResult result = settingsExchange->request(login);
    if (result.outcome == SettingsExchangeResult::Outcome::LoginMissing || result.credentialsRefused)
        hooks.askForLogin();
    if (result.outcome == SettingsExchangeResult::Outcome::LoginMissing) {
        setTransferButton(caption, true);
        return;
    }
    const bool failed = result.outcome == SettingsExchangeResult::Outcome::TransferFailed;
    // After a failure the button asks the service again before it transfers.
    setTransferButton(Localisation::text(failed ? "client_error_balance_again" : "client_button_transfer"), true);
    const std::optional<QString> balance = balanceLineText(result.balance, login.userName);
    fundLabel.setText(failed ? Localisation::text("client_error_connect") : balance.value_or(QString()));
    fundLabel.setVisible(failed || balance.has_value());
    // Unsent mailings take their prices from the new price list.
    registerView.loadRegister();
}

// To be called once: a second call would connect the button again, and one click would then run
// startTransfer twice. The upload window has to be created before the button is connected, as
// showUploadWindow uses it without a check.
void TransferControls::attachRegister() {
    uploadWindow = std::make_unique<UploadWindow>(&window);
    // Set on the GUI thread and read by the worker in transferBesideEventLoop, which is why the
    // flag is atomic.
    connect(uploadWindow.get(), &UploadWindow::cancelRequested, this, [this] { transferCancelled = true; });
    connect(&startUploadButton, &QPushButton::clicked, this, &TransferControls::startTransfer);

    registerView.setCancellationCheck(
        [](const RegisterRow& row) { return canCancelOrder(cancellableMailingOf(row)); });
    connect(&registerView, &RegisterView::cancellationRequested, this, &TransferControls::cancelOrderOf);
    // The cancel buttons of the sent page disappear as their 15 minutes run out.
    auto* cancellationRepaint = new QTimer(this);
    cancellationRepaint->setObjectName("CancelUploadedMailingTimer");
    connect(cancellationRepaint, &QTimer::timeout, &registerView, [this] { registerView.grid().viewport()->update(); });
    // With a repaint every 5000 ms, a button whose time has run out may linger for about five
    // seconds.
    cancellationRepaint->start(5000);
}

// The register is reloaded after success and failure alike. An exception is logged only, and the
// steps behind cancelOrder in the try block, from the balance to the login question, are then
// skipped.
void TransferControls::cancelOrderOf(const RegisterRow& row) {
    const CancellationHooks cancellationHooks{{}, {}, backgroundRunner()};
    const LoginData login = installation.storedLogin();
    try {
        const CancellationResult result = cancelOrder(installation.http(), installation.provider(),
                                                      installation.database(), login, cancellableMailingOf(row),
                                                      cancellationHooks);
        // Without a balance in the answer the line keeps its previous text.
        if (result.balance) showBalance(*result.balance, login.userName);
        for (const ServiceNotice& notice : result.notices) showUserNotice(notice.text);
        if (result.outcome == CancellationResult::Outcome::LoginMissing) hooks.askForLogin();
    } catch (const std::exception& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
    registerView.loadRegister();
}

void TransferControls::showBalance(double balanceCents, const QString& userName) {
    const std::optional<QString> balance = balanceLineText(balanceCents, userName);
    fundLabel.setText(balance.value_or(QString()));
    fundLabel.setVisible(balance.has_value());
}

// The caption is set in any case, but enabling takes effect only on the ready-to-send page;
// disabling works on every page.
void TransferControls::setTransferButton(const QString& caption, bool enabled) {
    startUploadButton.setText(caption);
    // On the sent page the button stays off.
    startUploadButton.setEnabled(enabled && registerView.page() == RegisterPage::ReadyToSend);
}

// A letter is sent only after three conditions: no connection failure outstanding, at least one
// checked row and the user's Yes. After a failure the click merely repeats the settings exchange,
// and the user has to click again to transfer.
void TransferControls::startTransfer() {
    if (transferGaveUp || settingsExchange->connectionFailed()) {
        // The button reads "client_error_balance_again": the service is asked first.
        requestServerSettings();
        // While the connection still fails the flag stays set, so the next click asks the service
        // first again.
        if (!settingsExchange->connectionFailed()) transferGaveUp = false;
        return;
    }
    const int checked = int(registerView.model().checkedRows().size());
    if (checked == 0) {
        showUserNotice(Localisation::text("client_text_check_letter"));
        return;
    }
    if (Question::ask(&window, transferQuestion(checked), QMessageBox::Yes | QMessageBox::Abort, QMessageBox::NoButton,
                      window.windowTitle()) != QMessageBox::Yes)
        return;
    showUploadWindow();
}

// The transfer starts from a timer, after control has gone back to the event loop, so that the
// upload window can appear before the work begins. An automatic retry enters here too and takes
// the same path as a first attempt.
void TransferControls::showUploadWindow() {
    uploadWindow->showForTransfer();
    QTimer::singleShot(1, this, &TransferControls::runTransfer);
}

UploadResult TransferControls::transferBesideEventLoop(const QList<UploadMailing>& mailings, const LoginData& login) {
    // Composing, Ghostscript and the requests run on a worker thread with a
    // connection of its own; the upload window hears of them on this thread.
    transferCancelled = false;
    // While a mandatory update is pending, the transfer button offers the update instead.
    const bool updatePending = updateQuestions->mandatoryPending();
    UploadResult result;
    // The worker's function captures the locals by reference and the result is returned right
    // after it, so this relies on runBesideEventLoop returning only when the function has ended.
    runBesideEventLoop([&] {
        try {
            Database database(installation.folders().mainDb());
            // The hooks are built before the LetterTransfer they may have to cancel, so they reach
            // it through this pointer. It is set before run is called; no hook may cancel before
            // that.
            LetterTransfer* running = nullptr;
            // The cancel button ends the transfer at the next event of the letter in flight.
            const auto cancelWhenAsked = [this, &running] {
                if (transferCancelled) running->requestCancel();
            };
            UploadHooks uploadHooks;
            uploadHooks.letterBegins = [&](int number, int total) {
                cancelWhenAsked();
                // The arguments are captured by reference, so the call must have finished on the
                // GUI thread before the hook returns.
                callOnGuiThread([&] { uploadWindow->letterBegins(number, total); });
            };
            uploadHooks.requestProgress = [&](qint64 done, qint64 expected) {
                cancelWhenAsked();
                callOnGuiThread([&] { uploadWindow->requestProgress(done, expected); });
            };
            uploadHooks.mailingSent = [&](const UploadMailing& mailing) {
                cancelWhenAsked();
                callOnGuiThread([&] { hooks.mailingSent(mailing); });
            };
            // The answer was copied before the worker started, so this hook does not touch
            // updateQuestions from the worker thread.
            uploadHooks.mandatoryUpdatePending = [updatePending] { return updatePending; };
            LetterTransfer transfer(installation, database, std::move(uploadHooks));
            running = &transfer;
            result = transfer.run(mailings, login);
        } catch (const std::exception& error) {
            // The register file could not be opened: nothing was sent.
            Log::error(QString::fromUtf8(error.what()));
            // Turning the exception into a result lets runTransfer go on as usual: it enables the
            // main window again and shows the text as a notice.
            result.outcome = UploadResult::Outcome::CompositionFailed;
            result.notices << ServiceNotice{QString(), unsavedChangeMessage()};
        }
    });
    return result;
}

// The checked rows and the login data are read anew at each attempt. A retry therefore sends what
// is checked after the register was reloaded, not the list of the attempt before.
void TransferControls::runTransfer() {
    QList<UploadMailing> mailings;
    for (const RegisterRow& row : registerView.model().checkedRows()) mailings << uploadMailingOf(row);
    const LoginData login = installation.storedLogin();
    // Events are still handled during the transfer, so without this a second click or a changed
    // check mark would get through. The upload window has no parent and stays usable for its
    // cancel button.
    window.setEnabled(false);
    const UploadResult result = transferBesideEventLoop(mailings, login);
    window.setEnabled(true);
    uploadWindow->hide();
    registerView.loadRegister();
    if (result.balance) showBalance(*result.balance, login.userName);
    for (const ServiceNotice& notice : result.notices) showUserNotice(notice.text);
    using Outcome = UploadResult::Outcome;
    switch (result.outcome) {
        case Outcome::MandatoryUpdate: updateQuestions->mandatoryCheck(); break;
        case Outcome::LoginMissing:
        case Outcome::CredentialsRefused: hooks.askForLogin(); break;
        case Outcome::RetryScheduled: {
            const int seconds = int(result.retryPause.count());
            // The dialog opens only after runTransfer has returned, and showUploadWindow again
            // goes through a timer, so repeated retries do not pile up on the stack. The seconds
            // are copied because the result is gone by then.
            QTimer::singleShot(1, this, [this, seconds] {
                RetryWindow retry(seconds, &window);
                if (retry.exec() == QDialog::Accepted) showUploadWindow();
            });
            break;
        }
        case Outcome::GaveUp:
            // startTransfer needs this flag besides connectionFailed, which speaks for the
            // settings exchange and not for the upload.
            transferGaveUp = true;
            fundLabel.setText(Localisation::text("client_error_connect"));
            fundLabel.show();
            startUploadButton.setText(Localisation::text("client_error_balance_again"));
            break;
        // The remaining outcomes, CompositionFailed among them, need nothing beyond the balance
        // and notices already shown.
        default: break;
    }
}
