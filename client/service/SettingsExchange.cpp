#include "client/service/SettingsExchange.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/RequestEnvelope.h"
#include "client/service/ServiceAnswer.h"
#include "platform/WholeFileReplace.h"

namespace {

// The balance of the values in euro cents; -1 when it is empty or not a number.
double balanceOf(const ServiceSettingsValues& values) { return balanceFromFund(values.text("fund")); }

}  // namespace

SettingsExchange::SettingsExchange(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                                   ServiceSettingsValues& values, SettingsExchangeHooks hooks)
    : http(http),
      providerId(provider.providerId),
      backendUrl(provider.backendUrl),
      settingsFile(folders.appDataFolder + "settings.xml"),
      values(values),
      hooks(std::move(hooks)) {}

SettingsExchangeResult SettingsExchange::request(const LoginData& login) {
    if (!login.isComplete()) {
        SettingsExchangeResult result;
        result.outcome = SettingsExchangeResult::Outcome::LoginMissing;
        result.latestProcessingDate = values.latestProcessingDate;
        return result;
    }

    failed = false;
    const QString progressText = Localisation::text("client_text_retrieving_prices");
    if (hooks.transferBegins) hooks.transferBegins(progressText);
    const QList<FormField> request = requestEnvelope(ServiceAction::Settings, providerId, login);
    HttpResult answer;
    runTransfer(hooks.transferRunner, progressText, [&](const HttpClient::Progress& progress) {
        answer = http.post(backendUrl, request, settingsDocumentLimit, progress);
    });
    if (hooks.transferEnds) hooks.transferEnds();

    if (!answer.ok()) {
        failed = true;
        Log::error("Fehlerklasse: " + httpErrorKindName(answer.error) + " | Fehlermeldung: " + answer.message);
        SettingsExchangeResult result;
        result.outcome = SettingsExchangeResult::Outcome::TransferFailed;
        result.transferError = answer.error;
        result.transferMessage = answer.message;
        result.latestProcessingDate = values.latestProcessingDate;
        return result;
    }

    // An answer that is no settings document is dropped without a word; the
    // stored document is processed again.
    const bool acceptable = isAcceptableSettingsDocument(answer.body);
    if (!acceptable) Log::debug("Die Antwort des Servers ist kein gültiges XML-Dokument; settings.xml bleibt.");
    const bool saved = acceptable && saveAnswer(answer.body);
    // An answer that could not be saved is still the service's word on the
    // balance and prices now: it is applied from memory rather than showing
    // the values of an older document as current.
    SettingsExchangeResult result =
        processDocument(Processing::Complete, acceptable && !saved ? &answer.body : nullptr);
    result.answerWellFormed = acceptable;
    return result;
}

SettingsExchangeResult SettingsExchange::process(Processing processing) { return processDocument(processing, nullptr); }

bool SettingsExchange::saveAnswer(const QByteArray& answer) {
    // Written beside the old file under a temporary name and renamed onto it:
    // settings.xml is always one whole document.
    QString error;
    if (platform::replaceWholeFile(settingsFile, answer, &error)) return true;
    Log::error("Die Datei " + settingsFile + " konnte nicht gespeichert werden: " + error);
    return false;
}

void SettingsExchange::notify(const QString& key, const QString& text) {
    if (hooks.notice) hooks.notice({key, text});
}

SettingsExchangeResult SettingsExchange::processDocument(Processing processing, const QByteArray* unsavedAnswer) {
    SettingsExchangeResult result;
    result.documentRead =
        unsavedAnswer ? applySettingsDocument(*unsavedAnswer, values) : processSettingsDocument(settingsFile, values);
    result.latestProcessingDate = values.latestProcessingDate;
    if (processing == Processing::ValuesOnly) return result;

    // A message of blanks only would be an empty notice box.
    for (const char* name : {"clientinfo", "clientwarn"})
        if (!values.text(name).trimmed().isEmpty()) notify(QString(), values.text(name));

    const bool mandatoryUpdatePending = hooks.mandatoryUpdateCheck && hooks.mandatoryUpdateCheck();
    if (!mandatoryUpdatePending && hooks.optionalUpdateCheck) hooks.optionalUpdateCheck();

    if (values.text("status") == "0") {
        result.credentialsRefused = true;
        notify("client_error_credentials_incorrect", Localisation::text("client_error_credentials_incorrect"));
    }

    if (hooks.countryListCheck) hooks.countryListCheck();

    // While the service is unreachable the balance line names the connection
    // error instead (connectionFailed()).
    if (!failed) result.balance = balanceOf(values);
    return result;
}
