/*
 * Runs one settings exchange on the stored login and turns its result into a single JSON object.
 * The notice hook fills a local array while the exchange runs, so that array has to outlive the
 * exchange. A missing login or a failed transfer ends in the switch with an error object of its
 * own; a processed answer goes on to the full object.
 */
#include "client/cli/SyncCommand.h"

#include "client/base/Localisation.h"
#include "client/cli/CliOutput.h"
#include "client/operations/Installation.h"
#include "client/register/BalanceLine.h"
#include "client/service/SettingsExchange.h"

#include <QJsonArray>
#include <QJsonObject>

int syncCommand(Installation& installation, const std::function<void(const QString&)>& print) {
    const LoginData login = installation.storedLogin();
    ServiceSettingsValues values;
    QJsonArray notices;
    SettingsExchangeHooks hooks;
    hooks.notice = [&notices](const ServiceNotice& notice) {
        notices.append(QJsonObject{{"key", notice.key}, {"text", notice.text}});
    };
    SettingsExchange exchange(installation.http(), installation.provider(), installation.folders(), values,
                              std::move(hooks));
    const SettingsExchangeResult result = exchange.request(login);

    switch (result.outcome) {
        case SettingsExchangeResult::Outcome::LoginMissing:
            return cli::refused(print,
                                {{"error", "no login data: [userdata] userid and password of Velmora.ini are needed"}});
        case SettingsExchangeResult::Outcome::TransferFailed:
            return cli::refused(print, {{"error", Localisation::text("client_error_connect")},
                                        {"kind", httpErrorKindName(result.transferError)},
                                        {"message", result.transferMessage}});
        case SettingsExchangeResult::Outcome::Processed: break;
    }
    const std::optional<QString> balanceLine = balanceLineText(result.balance, login.userName);
    // A balance of -1 means that none is known and becomes null, while 0 stays the number 0.
    QJsonObject object{
        {"balance", result.balance == -1 ? QJsonValue() : QJsonValue(result.balance)},
        {"balanceLine", balanceLine ? QJsonValue(*balanceLine) : QJsonValue()},
        {"latestProcessingDate", result.latestProcessingDate.toString(Qt::ISODate)},
        {"notices", notices},
        {"wellFormed", result.answerWellFormed},
    };
    if (!result.credentialsRefused) {
        print(cli::compact(object));
        return 0;
    }
    // The error joins the complete object, so a refused login still reports the notices and the
    // balance members.
    object.insert("error", Localisation::text("client_error_credentials_incorrect"));
    return cli::refused(print, object);
}
