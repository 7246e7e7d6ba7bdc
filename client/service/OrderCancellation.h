#pragma once

#include "client/service/HttpClient.h"
#include "client/service/ServiceNotice.h"
#include "client/service/TransferRunner.h"
#include "common/LoginData.h"
#include "common/ProviderConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Database;

// A transferred mailing as the register shows it on the sent page, with what
// names its order.
struct CancellableMailing {
    qint64 id = 0;
    QString recipientText;    // the recipient lines joined by " * ", as uploaded
    QString addDateTimeText;  // the creation time as stored
    QDateTime sentAt;         // local time of the transfer; invalid when not sent
    bool cancelled = false;   // a cancellation was confirmed before
};

// How long after its transfer an order can be cancelled.
constexpr std::chrono::minutes cancellationPeriod{15};

// An order can be cancelled while it is not cancelled yet and at most
// cancellationPeriod has passed since its transfer.
bool canCancelOrder(const CancellableMailing& mailing, const QDateTime& now = QDateTime::currentDateTime());

// Around the transfer (the window is disabled and shows the progress text
// meanwhile), and what runs the transfer between them (TransferRunner.h); each
// may be left empty.
struct CancellationHooks {
    std::function<void(const QString& progressText)> transferBegins;
    std::function<void()> transferEnds;
    TransferRunner transferRunner = {};
};

struct CancellationResult {
    enum class Outcome {
        Cancelled,       // the service cancelled the order; CanceledDateTime is stored
        Refused,         // the service did not cancel it; nothing stored, the user may try again
        ServiceWarning,  // the service warned (the only notice); nothing else of its answer used, nothing stored
        NotCancellable,  // no request: cancelled before, never sent, or the period is over
        LoginMissing,    // no request: login name or password empty; the setup assistant is to open
        TransferFailed,  // no answer, or one that is no XML document; nothing stored
    };
    Outcome outcome = Outcome::Refused;
    // What the user is to read, in order.
    QList<ServiceNotice> notices;
    // The balance of the answer in euro cents (-1 hides it); nothing when none was read.
    std::optional<double> balance;
    // Outcome TransferFailed: the kind of the failure ("Network", … of the
    // HTTP client, "Answer" for an answer that is no XML document) and its message.
    QString failureKind;
    QString failureMessage;
};

// Asks the service to cancel the mailing's order, named by the order id its
// upload used (the same login name gives the same id), and stores the
// cancellation time when the service confirms it. The period is checked
// against `now` first. A failed transfer (also one the user cancelled: kind
// "Aborted") stores nothing and writes an error-log line
// ("Fehlerklasse: <kind> | Fehlermeldung: <message>"). Runs on the caller's
// thread and blocks it, but for the transfer when the runner runs that
// elsewhere; the caller reloads the register afterwards. Database errors while
// storing are thrown.
CancellationResult cancelOrder(HttpClient& http, const ProviderConfig& provider, Database& database,
                               const LoginData& login, const CancellableMailing& mailing,
                               const CancellationHooks& hooks = {},
                               const QDateTime& now = QDateTime::currentDateTime());
