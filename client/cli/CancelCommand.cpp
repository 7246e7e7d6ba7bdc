/*
 * Turns one id from the command line into a cancelled order and a single JSON line. The id is
 * looked up on the sent page first, so an unknown id is refused before cancelOrder is called.
 * Otherwise the row found goes to cancelOrder with the stored login, and the result decides
 * between exit code 0 and a refusal. Notices and balance are put into either answer.
 */
#include "client/cli/CancelCommand.h"

#include "client/cli/CliOutput.h"
#include "client/operations/Installation.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTransfer.h"
#include "client/service/OrderCancellation.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Has no default case, so a compiler can warn when an enumerator is added without a name here.
QString outcomeName(CancellationResult::Outcome outcome) {
    using Outcome = CancellationResult::Outcome;
    switch (outcome) {
        case Outcome::Cancelled: return QStringLiteral("cancelled");
        case Outcome::Refused: return QStringLiteral("refused");
        case Outcome::ServiceWarning: return QStringLiteral("serviceWarning");
        case Outcome::NotCancellable: return QStringLiteral("notCancellable");
        case Outcome::LoginMissing: return QStringLiteral("loginMissing");
        case Outcome::TransferFailed: return QStringLiteral("transferFailed");
    }
    return QString();
}

}  // namespace

int cancelCommand(const ServiceCommandContext& context, const QStringList& arguments) {
    bool ok = false;
    // ok starts false, so a wrong number of arguments fails just like "12x" or 3000000000, which
    // do not parse as a 32-bit integer.
    const qint32 id = arguments.size() == 1 ? arguments[0].toInt(&ok) : 0;
    if (!ok) return cli::exitUsage;

    Installation& installation = context.installation;
    RegisterModel model;
    model.load(installation.database(), {RegisterPage::Sent, {}}, ServiceSettingsValues());
    const std::optional<RegisterRow> row = model.findMailing(id);
    if (!row) {
        return cli::refused(context.print, {{"error", QStringLiteral("no transferred mailing with id %1").arg(id)}});
    }

    const CancellationResult result = cancelOrder(installation.http(), installation.provider(), installation.database(),
                                                  installation.storedLogin(), cancellableMailingOf(*row));
    QJsonArray notices;
    for (const ServiceNotice& notice : result.notices)
        notices.append(QJsonObject{{"key", notice.key}, {"text", notice.text}});
    // A missing balance and the value -1 both become JSON null, while 0 stays a real balance.
    const QJsonValue balance = result.balance && *result.balance != -1 ? QJsonValue(*result.balance) : QJsonValue();
    if (result.outcome == CancellationResult::Outcome::Cancelled) {
        context.print(cli::compact({{"id", id}, {"cancelled", true}, {"balance", balance}, {"notices", notices}}));
        return 0;
    }
    QJsonObject error{{"outcome", outcomeName(result.outcome)}, {"notices", notices}, {"balance", balance}};
    switch (result.outcome) {
        case CancellationResult::Outcome::NotCancellable:
            error.insert("error", QStringLiteral("the order of mailing %1 can no longer be cancelled").arg(id));
            break;
        case CancellationResult::Outcome::LoginMissing:
            error.insert("error", "no login data: [userdata] userid and password of Velmora.ini are needed");
            break;
        case CancellationResult::Outcome::TransferFailed:
            error.insert("kind", result.failureKind);
            error.insert("message", result.failureMessage);
            // A failed transfer keeps its kind and message and also takes the general "error" text
            // below.
            [[fallthrough]];
        // The last notice is the text for the user; without one, the outcome's name stands in, for
        // example "refused".
        default: error.insert("error", notices.isEmpty() ? outcomeName(result.outcome) : notices.last()["text"]);
    }
    return cli::refused(context.print, error);
}
