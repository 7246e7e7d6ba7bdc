/*
 * Sends letters from the ready-to-send page and repeats the run while the transfer asks for a
 * retry. Each round takes its mailings from a selection that reads the register anew, so letters
 * that have left the page are not offered again. Accepted letters are printed after each round,
 * the ones left over once the loop ends, and a closing object carries balance and notices. A stop
 * signal is polled both during a transfer and in the pause between rounds.
 */
#include "client/cli/UploadCommand.h"

#include "client/base/Localisation.h"
#include "client/cli/CliOutput.h"
#include "client/operations/Installation.h"
#include "client/operations/LetterTransfer.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTransfer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// The names go into the "outcome" member of the error object, and also serve as its "error" text
// when there is no notice.
QString outcomeName(UploadResult::Outcome outcome) {
    using Outcome = UploadResult::Outcome;
    switch (outcome) {
        case Outcome::Completed: return QStringLiteral("completed");
        case Outcome::NothingToSend: return QStringLiteral("nothingToSend");
        case Outcome::MandatoryUpdate: return QStringLiteral("mandatoryUpdate");
        case Outcome::LoginMissing: return QStringLiteral("loginMissing");
        case Outcome::ServiceWarning: return QStringLiteral("serviceWarning");
        case Outcome::CredentialsRefused: return QStringLiteral("credentialsRefused");
        case Outcome::MalformedAnswer: return QStringLiteral("malformedAnswer");
        case Outcome::CompositionFailed: return QStringLiteral("compositionFailed");
        case Outcome::RetryScheduled: return QStringLiteral("retryScheduled");
        case Outcome::GaveUp: return QStringLiteral("gaveUp");
    }
    return QString();
}

// The mailings to send, from the ready-to-send page as the register shows it
// now: the checked ones in grid order, or the given ids in their order (ids no
// longer listed, because they were sent meanwhile, drop out).
class UploadSelection {
public:
    // No arguments means the same as a lone "--checked". Mixed with ids, "--checked" is parsed as
    // a number, fails and throws, which uploadCommand turns into the usage exit code.
    UploadSelection(const ServiceCommandContext& context, const QStringList& arguments)
        : context(context), checked(arguments.isEmpty() || arguments == QStringList{"--checked"}) {
        if (checked) return;
        for (const QString& argument : arguments) {
            bool ok = false;
            const qint32 id = argument.toInt(&ok);
            if (!ok) throw std::invalid_argument("upload needs --checked or ids of listed mailings");
            ids << id;
        }
    }

    // The mailings still to send; nothing when a given id is not listed at the first call.
    std::optional<QList<UploadMailing>> mailings() {
        // The model is built anew on each call, because the previous round may have changed which
        // mailings the page lists.
        RegisterModel model;
        model.load(context.installation.database(), {RegisterPage::ReadyToSend, {}},
                   context.installation.storedServiceSettings());
        QList<UploadMailing> result;
        if (checked) {
            for (const RegisterRow& row : model.checkedRows()) result << uploadMailingOf(row);
        } else {
            for (const qint32 id : ids) {
                const std::optional<RegisterRow> row = model.findMailing(id);
                // Strict only at the first call: an unlisted id is then a mistake of the user,
                // whereas in a later round it is skipped as already gone.
                if (!row && firstCall) return std::nullopt;
                if (row) result << uploadMailingOf(*row);
            }
        }
        // Remembers the first selection once, since later rounds return fewer mailings and the
        // final report must still name those left out.
        if (firstCall) {
            for (const UploadMailing& mailing : result) requested << mailing.id;
            firstCall = false;
        }
        return result;
    }

    // Every mailing of the first selection, in its order.
    const QList<qint64>& requestedIds() const { return requested; }

private:
    const ServiceCommandContext& context;
    bool checked;
    QList<qint32> ids;
    QList<qint64> requested;
    bool firstCall = true;
};

// Waits out the pause before a retry; false when a stop signal came first.
bool pauseBeforeRetry(const ServiceCommandContext& context, std::chrono::seconds pause) {
    // Sleeps in steps of a tenth of a second, so a stop is noticed quickly: a pause of 30 s makes
    // 300 steps with a check before each one.
    for (qint64 tenths = pause.count() * 10; tenths > 0; --tenths) {
        if (context.stopRequested()) return false;
        QThread::msleep(100);
    }
    // Catches a signal that came during the last step, or before a pause of zero length.
    return !context.stopRequested();
}

}  // namespace

int uploadCommand(const ServiceCommandContext& context, QStringList arguments) {
    // The switch has to be taken out before the selection sees the arguments, which would try to
    // read it as an id.
    const bool retry = arguments.removeAll(QStringLiteral("--no-retry")) == 0;
    std::optional<UploadSelection> selection;
    try {
        selection.emplace(context, arguments);
    } catch (const std::invalid_argument&) {
        return cli::exitUsage;
    }
    std::optional<QList<UploadMailing>> mailings = selection->mailings();
    // Well-formed ids that are not listed end with exit code 2 and a JSON line, unlike unreadable
    // arguments, which end with 1 and print nothing.
    if (!mailings) return cli::refused(context.print, {{"error", "upload needs --checked or ids of listed mailings"}});

    // Collects the notices of all rounds, so the closing object also holds those of rounds that
    // were retried.
    QJsonArray notices;
    // A stop signal cancels the transfer at the next progress event of its
    // request, or after the letter that was accepted.
    LetterTransfer* running = nullptr;
    // The hooks must exist before the transfer that receives them, so they reach it through this
    // pointer, captured by reference. It stays null until the transfer is constructed.
    const auto cancelWhenStopped = [&context, &running] {
        if (running && context.stopRequested()) running->requestCancel();
    };
    UploadHooks hooks;
    hooks.requestProgress = [cancelWhenStopped](qint64, qint64) { cancelWhenStopped(); };
    hooks.mailingSent = [cancelWhenStopped](const UploadMailing&) { cancelWhenStopped(); };
    LetterTransfer upload(context.installation, context.installation.database(), std::move(hooks));
    const LoginData login = context.installation.storedLogin();
    running = &upload;

    QSet<qint64> sent;
    // Index of the first composing notice not yet copied. context.notices is a reference to a list
    // that can grow between rounds: with 2 entries after the first round and 3 after the second,
    // the second adds only the one at index 2.
    qsizetype takenNotices = 0;
    UploadResult result;
    for (;;) {
        // The same transfer object runs every round, and its retryCount is what the progress line
        // on standard error shows.
        result = upload.run(*mailings, login);
        for (const SentMailing& mailing : result.sent) {
            sent << mailing.id;
            context.print(cli::compact({{"id", mailing.id}, {"sent", true}, {"uniqueid", mailing.orderId}}));
        }
        // The notices of composing come before the service's of the same run.
        for (; takenNotices < context.notices.size(); ++takenNotices)
            notices.append(QJsonObject{{"key", QString()}, {"text", context.notices[takenNotices]}});
        for (const ServiceNotice& notice : result.notices)
            notices.append(QJsonObject{{"key", notice.key}, {"text", notice.text}});
        if (result.outcome != UploadResult::Outcome::RetryScheduled || !retry) break;
        std::fprintf(stderr, "velmora-cli: %s; retry %d in %lld s\n", qPrintable(result.failureMessage),
                     upload.retryCount(), static_cast<long long>(result.retryPause.count()));
        // A stop during the pause leaves the outcome at RetryScheduled, so the command ends as a
        // refusal that reports the last connection failure.
        if (!pauseBeforeRetry(context, result.retryPause)) break;
        // After the first call the selection always returns a list, possibly an empty one, so
        // dereferencing it in the next round is valid.
        mailings = selection->mailings();
    }
    // Covers every mailing of the first selection that no round sent, including those that dropped
    // off the page in the meantime.
    for (const qint64 id : selection->requestedIds())
        if (!sent.contains(id)) context.print(cli::compact({{"id", id}, {"sent", false}}));

    // Only the last round's balance is reported; a missing value and -1 both give null.
    const QJsonValue balance = result.balance && *result.balance != -1 ? QJsonValue(*result.balance) : QJsonValue();
    // Completed gives exit code 0 even when the run was cancelled; the "cancelled" member tells
    // the two apart.
    if (result.outcome == UploadResult::Outcome::Completed) {
        context.print(cli::compact({{"balance", balance}, {"cancelled", result.cancelled}, {"notices", notices}}));
        return 0;
    }
    QJsonObject error{{"outcome", outcomeName(result.outcome)}, {"notices", notices}, {"balance", balance}};
    switch (result.outcome) {
        case UploadResult::Outcome::NothingToSend:
            error.insert("error", Localisation::text("client_text_check_letter"));
            break;
        case UploadResult::Outcome::LoginMissing:
            error.insert("error", "no login data: [userdata] userid and password of Velmora.ini are needed");
            break;
        // RetryScheduled gets here when retries are switched off or the pause was interrupted, and
        // is reported like a transfer that gave up.
        case UploadResult::Outcome::RetryScheduled:
        case UploadResult::Outcome::GaveUp:
            error.insert("error", Localisation::text("client_error_connect"));
            error.insert("kind", result.failureKind);
            error.insert("message", result.failureMessage);
            break;
        // Since notices spans all rounds, the last entry can come from an earlier round than the
        // outcome.
        default: error.insert("error", notices.isEmpty() ? outcomeName(result.outcome) : notices.last()["text"]);
    }
    return cli::refused(context.print, error);
}
