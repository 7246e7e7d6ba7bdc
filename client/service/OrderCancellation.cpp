/*
 * Asks the service to cancel an uploaded order and records the cancellation locally once the
 * answer confirms it. cancelOrder checks the period and the login before anything is sent, adds
 * the order id to the common request fields, posts them through the transfer runner and sorts the
 * answer into one outcome. The database is written only on the confirmed path.
 */
#include "client/service/OrderCancellation.h"

#include "client/base/Log.h"
#include "client/service/OrderId.h"
#include "client/service/RequestEnvelope.h"
#include "client/service/ServiceAnswer.h"
#include "client/store/CancellationRecord.h"

namespace {

const QString progressText = QStringLiteral("Versuche den Auftrag zu stornieren");
const QString cancelledNotice = QStringLiteral("Der Auftrag wurde erfolgreich geloescht.");
const QString refusedNotice = QStringLiteral("Der Auftrag konnte nicht geloescht werden.");
const QString noConnectionNotice = QStringLiteral("Es konnte keine Server-Verbindung hergestellt werden");

// A text of nothing but spaces counts as no message, so the caller falls back to its own notice.
bool hasMessage(const QString& text) { return !text.trimmed().isEmpty(); }

// The user gets one fixed notice whatever went wrong; the kind and the message go to the log and
// into the result.
CancellationResult transferFailed(const QString& kind, const QString& message) {
    Log::error("Fehlerklasse: " + kind + " | Fehlermeldung: " + message);
    CancellationResult result;
    result.outcome = CancellationResult::Outcome::TransferFailed;
    result.notices << ServiceNotice{QString(), noConnectionNotice};
    result.failureKind = kind;
    result.failureMessage = message;
    return result;
}

}  // namespace

// The limit is inclusive: a mailing sent at 10:00:00 can still be cancelled at 10:15:00, but not
// at 10:15:01.
bool canCancelOrder(const CancellableMailing& mailing, const QDateTime& now) {
    return !mailing.cancelled && mailing.sentAt.isValid() &&
           now <= mailing.sentAt.addSecs(std::chrono::seconds(cancellationPeriod).count());
}

CancellationResult cancelOrder(HttpClient& http, const ProviderConfig& provider, Database& database,
                               const LoginData& login, const CancellableMailing& mailing,
                               const CancellationHooks& hooks, const QDateTime& now) {
    using Outcome = CancellationResult::Outcome;
    CancellationResult result;
    if (!canCancelOrder(mailing, now)) {
        result.outcome = Outcome::NotCancellable;
        return result;
    }
    if (!login.isComplete()) {
        result.outcome = Outcome::LoginMissing;
        return result;
    }

    QList<FormField> request = requestEnvelope(ServiceAction::Cancellation, provider.providerId, login);
    // The id is a hash, so these values must be the very texts the upload used; a creation time
    // formatted differently would name another order.
    const QString orderId =
        orderIdOf(provider.providerId, login.userName, mailing.id, mailing.recipientText, mailing.addDateTimeText);
    request.append({"uniqueid", orderId.toLatin1()});
    Log::debug(QStringLiteral("Storniere den Auftrag %1 der Sendung %2").arg(orderId).arg(mailing.id));
    if (hooks.transferBegins) hooks.transferBegins(progressText);
    // Filled by reference from within the lambda; the code below relies on the transfer being over
    // when runTransfer returns.
    HttpResult answer;
    runTransfer(hooks.transferRunner, progressText, [&](const HttpClient::Progress& progress) {
        answer = http.post(provider.backendUrl, request, HttpLimits::document, progress);
    });
    // Called before the answer is examined, so a failed post ends the progress display as well.
    if (hooks.transferEnds) hooks.transferEnds();
    if (!answer.ok()) return transferFailed(httpErrorKindName(answer.error), answer.message);
    const std::optional<ServiceAnswer> parsed = ServiceAnswer::read(answer.body);
    if (!parsed)
        return transferFailed(QStringLiteral("Answer"),
                              provider.backendUrl + QStringLiteral(": the answer is no well-formed XML document"));

    // A warning is all the user reads of such an answer; nothing of it is stored.
    if (hasMessage(parsed->text("clientwarn"))) {
        result.outcome = Outcome::ServiceWarning;
        result.notices << ServiceNotice{QString(), parsed->text("clientwarn")};
        return result;
    }
    // Only "1", spaces aside, confirms the cancellation; any other status counts as a refusal.
    const bool cancelled = parsed->text("status").trimmed() == "1";
    const QString info = parsed->text("clientinfo");
    // The service's own text comes first; the fixed notices stand in when it sends none.
    result.notices << ServiceNotice{QString(), hasMessage(info) ? info : cancelled ? cancelledNotice : refusedNotice};
    result.outcome = cancelled ? Outcome::Cancelled : Outcome::Refused;
    // `now` dates from before the transfer, so the clock is read again for the stored time.
    if (cancelled) recordCancellation(database, mailing.id, QDateTime::currentDateTime());
    // Read after a refusal too, since that answer may also carry a balance.
    result.balance = balanceFromFund(parsed->text("fund"));
    return result;
}
