/*
 * Sends letters one after another and turns each answer into a step that tells the loop in run
 * what to do next. sendLetter composes, posts, reads the answer and records the acceptance; run
 * removes accepted letters, repeats undecided ones and ends on the rest. Connection, database and
 * copy failures go through failed, which schedules a retry or gives up. The retry count outlives a
 * single run, while the cancel flag is reset when sending starts.
 */
#include "client/service/Upload.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/OrderId.h"
#include "client/service/ServiceAnswer.h"
#include "client/service/UploadRequest.h"
#include "client/store/Database.h"
#include "client/store/Transaction.h"
#include "client/store/TransferRecord.h"

#include <exception>

namespace {

const QString successNotice = QStringLiteral("Ihre Aufträge wurden erfolgreich übertragen.");

ServiceNotice keyedNotice(const QString& key) { return {key, Localisation::text(key)}; }

// The service's own message, when it is more than blanks.
bool hasMessage(const QString& text) { return !text.trimmed().isEmpty(); }

}  // namespace

QString transferQuestion(int checked) {
    return checked == 1 ? Localisation::text("client_text_start_transfer_single")
                        : Localisation::format("client_text_start_transfer_multiple", {QString::number(checked)});
}

// How one letter's turn ended.
struct Upload::Step {
    enum class Kind {
        Accepted,   // recorded as sent; the next letter comes
        SendAgain,  // neither accepted nor refused: the same letter goes again
        Ended,      // the result's outcome ends the transfer
        Failed,     // the transfer failed on the way
    };
    Kind kind;
    // Filled only for Failed; for Ended the reason is already in the result.
    Failure failure = {};
};

Upload::Upload(HttpClient& http, const ProviderConfig& provider, Database& database, UploadHooks hooks)
    : http(http),
      providerId(provider.providerId),
      backendUrl(provider.backendUrl),
      database(database),
      hooks(std::move(hooks)) {}

// The list is taken by value, so removing accepted letters leaves the caller's list as it was.
UploadResult Upload::run(const LoginData& login, QList<UploadMailing> mailings) {
    using Outcome = UploadResult::Outcome;
    UploadResult result;
    if (hooks.mandatoryUpdatePending && hooks.mandatoryUpdatePending()) {
        result.outcome = Outcome::MandatoryUpdate;
        return result;
    }
    if (mailings.isEmpty()) {
        result.outcome = Outcome::NothingToSend;
        return result;
    }
    if (!login.isComplete()) {
        result.outcome = Outcome::LoginMissing;
        return result;
    }

    // A cancel left over from an earlier run must not end this one.
    cancelRequested = false;
    const int total = int(mailings.size());
    int number = 0;
    int sends = 0;  // of the letter in hand, in this transfer
    while (!mailings.isEmpty()) {
        // A letter that is sent again keeps its number, so the gauge advances once per letter.
        if (sends == 0) {
            ++number;
            if (hooks.letterBegins) hooks.letterBegins(number, total);
        }
        ++sends;
        const Step step = sendLetter(login, mailings.first(), result);
        switch (step.kind) {
            case Step::Kind::Accepted:
                mailings.removeFirst();
                sends = 0;
                break;
            case Step::Kind::SendAgain:
                // With three sends allowed, the first and second undecided answers repeat the
                // letter and the third fails the transfer. The letter stays first in the list
                // meanwhile.
                if (sends == maxSendsPerTransfer)
                    return failed(result, {QStringLiteral("Answer"),
                                           QStringLiteral("%1: Der Server hat die Sendung %2 nach %3 Versuchen weder "
                                                          "angenommen noch abgelehnt")
                                               .arg(backendUrl)
                                               .arg(mailings.first().id)
                                               .arg(sends)});
                break;
            // The outcome is already set and no retry is counted; the retry count keeps its value.
            case Step::Kind::Ended: return result;
            case Step::Kind::Failed: return failed(result, step.failure);
        }
        // Checked after the step, so a letter accepted just before the cancel is still recorded
        // and removed.
        if (cancelRequested) break;
    }
    return endedNormally(result);
}

Upload::Step Upload::sendLetter(const LoginData& login, const UploadMailing& mailing, UploadResult& result) {
    const auto ended = [&result](UploadResult::Outcome outcome, const ServiceNotice& notice) {
        result.outcome = outcome;
        result.notices << notice;
        return Step{Step::Kind::Ended};
    };

    UploadDocument document;
    QString compositionError;
    try {
        document = hooks.compose(mailing);
        // An empty PDF counts as a failed composition even when nothing was thrown. Composition
        // runs again for each repeated send of the letter.
        if (document.pdf.isEmpty())
            compositionError =
                QStringLiteral("Die Sendung %1 konnte nicht für die Übertragung aufbereitet werden.").arg(mailing.id);
    } catch (const std::exception& e) {
        compositionError = QString::fromUtf8(e.what());
    }
    if (!compositionError.isEmpty()) {
        Log::error(compositionError);
        result.failureKind = QStringLiteral("Composition");
        result.failureMessage = compositionError;
        return ended(UploadResult::Outcome::CompositionFailed, {QString(), compositionError});
    }

    // Built only from the provider, the login name and the mailing's own data, so a repeated send
    // passes the same inputs and the service can recognise the order.
    const QString orderId =
        orderIdOf(providerId, login.userName, mailing.id, mailing.recipientText, mailing.addDateTimeText);
    const HttpClient::Progress progress = [this](qint64 done, qint64 expected) {
        if (cancelRequested) return false;
        if (hooks.requestProgress) hooks.requestProgress(done, expected);
        // The flag is read again because the hook may run window events in which the user presses
        // cancel.
        return !cancelRequested.load();
    };
    Log::debug(QStringLiteral("Übertrage die Sendung %1 unter der Auftragsnummer %2").arg(mailing.id).arg(orderId));
    const HttpResult answer = http.post(backendUrl, uploadRequest(providerId, login, mailing, orderId, document.pdf),
                                        HttpLimits::document, progress);
    // The service may have taken the letter although no answer arrived. It is not recorded here,
    // and a later transfer sends it again.
    if (!answer.ok()) return {Step::Kind::Failed, {httpErrorKindName(answer.error), answer.message}};
    const std::optional<ServiceAnswer> parsed = ServiceAnswer::read(answer.body);
    if (!parsed)
        return {Step::Kind::Failed,
                {QStringLiteral("Answer"), backendUrl + QStringLiteral(": the answer is no well-formed XML document")}};

    // Set before the answer is judged, so a warning or a refusal also updates the balance.
    result.balance = balanceFromFund(parsed->text("fund"));
    if (hasMessage(parsed->text("clientinfo"))) result.notices << ServiceNotice{QString(), parsed->text("clientinfo")};
    // Unlike clientinfo, which only adds a notice, a warning ends the transfer before received is
    // read, so the letter is not recorded.
    if (hasMessage(parsed->text("clientwarn")))
        return ended(UploadResult::Outcome::ServiceWarning, {QString(), parsed->text("clientwarn")});
    const QString received = parsed->text("received").trimmed();
    if (received.isEmpty())
        return ended(UploadResult::Outcome::MalformedAnswer, keyedNotice("client_error_server_format"));
    if (received == "0")
        return ended(UploadResult::Outcome::CredentialsRefused, keyedNotice("client_error_credentials_incorrect"));
    // 1 means accepted and 0 means credentials refused; any other non-empty value leaves the
    // letter undecided.
    if (received != "1") {
        Log::debug(QStringLiteral("Die Sendung %1 wurde nicht angenommen (received: %2) und wird erneut übertragen")
                       .arg(mailing.id)
                       .arg(received));
        return {Step::Kind::SendAgain};
    }

    qint64 recorded = 0;
    try {
        inTransaction(database, [&] {
            recordTransfer(database, mailing.id, mailing.prices);
            // Read right after the recording and inside the transaction, so the count belongs to
            // that statement.
            recorded = database.changes();
        });
    } catch (const std::exception& e) {
        return {Step::Kind::Failed, {QStringLiteral("Database"), QString::fromUtf8(e.what())}};
    }
    // Deleted meanwhile by a client beside this one: the order stands, and support needs to know.
    if (recorded != 1)
        Log::error(QStringLiteral("Die Sendung %1 wurde unter der Auftragsnummer %2 übertragen, ist aber nicht mehr "
                                  "in der Datenbank")
                       .arg(mailing.id)
                       .arg(orderId));
    // Added once the record is committed and before the copies are kept, so a letter whose copies
    // fail is still reported as sent.
    result.sent << SentMailing{mailing.id, orderId};
    try {
        if (document.keepCopies) document.keepCopies();
    } catch (const std::exception& e) {
        // Ends the transfer before mailingSent is called; the letter is already marked as sent in
        // the database.
        return {Step::Kind::Failed, {QStringLiteral("Copies"), QString::fromUtf8(e.what())}};
    }
    if (hooks.mailingSent) hooks.mailingSent(mailing);
    return {Step::Kind::Accepted};
}

UploadResult& Upload::failed(UploadResult& result, const Failure& failure) {
    // The request the user cancelled fails; that ends the transfer as the user wanted.
    if (cancelRequested) return endedNormally(result);
    result.failureKind = failure.kind;
    result.failureMessage = failure.message;
    const QString logLine = "Fehlerklasse: " + failure.kind + " | Fehlermeldung: " + failure.message;
    // The first failure makes retries 1 and the pause 1 * 5 = 5 seconds, the eleventh 55 seconds.
    // The twelfth gives up and leaves the count at 11, so further failures give up at once until a
    // transfer ends normally.
    if (retries < maxRetries) {
        ++retries;
        result.outcome = UploadResult::Outcome::RetryScheduled;
        result.retryPause = std::chrono::seconds(retries * retryPauseStepSeconds);
        Log::debug(QStringLiteral("Die Übertragung wird in %1 Sekunden wiederholt: ").arg(result.retryPause.count()) +
                   logLine);
        return result;
    }
    result.outcome = UploadResult::Outcome::GaveUp;
    result.notices << ServiceNotice{QString(), Localisation::text("client_error_server_confirmation_1") + "\r\n" +
                                                   Localisation::text("client_error_server_confirmation_2") + "\r\n" +
                                                   Localisation::text("client_error_server_confirmation_3")};
    Log::error(logLine);
    return result;
}

// Reached when the list is empty and also after a cancel; only the cancelled flag tells the two
// apart. This is the one place that resets the retry count.
UploadResult& Upload::endedNormally(UploadResult& result) {
    result.outcome = UploadResult::Outcome::Completed;
    result.cancelled = cancelRequested;
    result.notices << ServiceNotice{QString(), successNotice};
    retries = 0;
    return result;
}
