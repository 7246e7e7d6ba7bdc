#pragma once

#include "client/service/HttpClient.h"
#include "client/service/ServiceNotice.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/service/TransferRunner.h"
#include "common/FolderLayout.h"
#include "common/LoginData.h"
#include "common/ProviderConfig.h"

#include <QDate>
#include <QString>

#include <functional>

// What the settings exchange asks of the program around it. Each member may be
// left empty; all are called on the caller's thread while request() or
// process() runs, in the order the user is to see them; only the transfer
// itself may run elsewhere (transferRunner).
struct SettingsExchangeHooks {
    // Around the transfer (the window is disabled and shows the progress text meanwhile).
    std::function<void(const QString& progressText)> transferBegins;
    std::function<void()> transferEnds;
    // A notice: the service's clientinfo and clientwarn, or the refusal of the credentials.
    std::function<void(const ServiceNotice&)> notice;
    // The checks that follow a processed document: the mandatory update check
    // returns whether a mandatory update is pending now; only when none is, the
    // optional update check runs. The country-list check comes after the
    // credentials have been judged.
    std::function<bool()> mandatoryUpdateCheck;
    std::function<void()> optionalUpdateCheck;
    std::function<void()> countryListCheck;
    // Runs the transfer between transferBegins and transferEnds (TransferRunner.h).
    TransferRunner transferRunner = {};
};

struct SettingsExchangeResult {
    enum class Outcome {
        Processed,       // the settings document was processed (a received one, or the stored one)
        LoginMissing,    // no request: the login name or the password is empty
        TransferFailed,  // no answer arrived; the stored document was not processed again
    };
    Outcome outcome = Outcome::Processed;

    // The answer was a well-formed settings document; it replaced settings.xml
    // (or, when that could not be written, was applied from memory). False when
    // it was not: the stored document stayed and was processed again.
    bool answerWellFormed = false;
    // settings.xml was read; when not, the values of earlier documents stayed.
    bool documentRead = false;
    // The service refused the credentials (status "0"): the setup assistant is to open.
    bool credentialsRefused = false;
    // The account balance in euro cents; -1 when none is known (the balance line is hidden).
    double balance = -1;
    // The latest processing date a mailing may carry.
    QDate latestProcessingDate;

    // Why the transfer failed (outcome TransferFailed).
    HttpErrorKind transferError = HttpErrorKind::None;
    QString transferMessage;
};

// The settings exchange with the service: the user's credentials go out, the
// server settings document comes back and is kept as settings.xml in the
// application data folder, and its values (balance, limits, price list) are
// applied to the service settings values. One instance lives as long as the
// main window, beside the values it fills; it runs on the caller's thread and
// blocks it for the transfer unless the transfer runner runs that elsewhere.
// Nothing here opens a window: notices and checks go through the hooks, the
// rest comes back in the result. After request() and process() the caller
// reloads the register, which prices every unsent mailing from the new values.
class SettingsExchange {
public:
    // How much of the document processing runs.
    enum class Processing {
        ValuesOnly,  // during the main window's first activation: values and latest processing date
        Complete,    // also notices, update checks, credentials, country-list check and balance
    };

    SettingsExchange(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                     ServiceSettingsValues& values, SettingsExchangeHooks hooks);

    // Requests the settings document with the login data and processes it
    // completely. An answer that is no acceptable document is not saved and
    // the stored settings.xml is processed again. A failed transfer (also one
    // the user cancelled: Aborted) sets the connection-failed state, writes an
    // error-log line ("Fehlerklasse: <kind> | Fehlermeldung: <message>") and
    // changes neither settings.xml nor the values.
    SettingsExchangeResult request(const LoginData& login);

    // Reads the stored settings.xml and applies it. When the file is missing or
    // unreadable the values stay as they were, and the complete processing
    // still runs on them.
    SettingsExchangeResult process(Processing processing);

    // The last request found no service; cleared when the next one starts.
    bool connectionFailed() const { return failed; }

    QString settingsPath() const { return settingsFile; }

private:
    // Processing of the document source (settings.xml, or the answer when it could not be saved).
    SettingsExchangeResult processDocument(Processing processing, const QByteArray* unsavedAnswer);
    // Replaces settings.xml with the answer; false (and an error-log line) when it cannot be written.
    bool saveAnswer(const QByteArray& answer);
    void notify(const QString& key, const QString& text);

    HttpClient& http;
    QString providerId;
    QString backendUrl;
    QString settingsFile;
    ServiceSettingsValues& values;
    SettingsExchangeHooks hooks;
    bool failed = false;
};
