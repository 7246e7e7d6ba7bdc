#include "client/cli/UploadCommand.h"

#include "client/archive/UploadCopies.h"
#include "client/base/Localisation.h"
#include "client/cli/CliOutput.h"
#include "client/cli/ServiceHttpClient.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTransfer.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/service/StoredLoginData.h"
#include "client/service/Upload.h"
#include "common/FolderLayout.h"
#include "platform/GhostscriptProgram.h"
#include "platform/PrivateFolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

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
        ServiceSettingsValues settings;
        processSettingsDocument(context.folders.appDataFolder + "settings.xml", settings);
        RegisterModel model;
        model.load(context.database, {RegisterPage::ReadyToSend, {}}, settings);
        QList<UploadMailing> result;
        if (checked) {
            for (const RegisterRow& row : model.checkedRows()) result << uploadMailingOf(row);
        } else {
            for (const qint32 id : ids) {
                const RegisterRow* row = model.findMailing(id);
                if (!row && firstCall) return std::nullopt;
                if (row) result << uploadMailingOf(*row);
            }
        }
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

// The composer and the archive copies, as the client's window wires them.
std::function<UploadDocument(const UploadMailing&)> composeWithCopies(const ServiceCommandContext& context,
                                                                      QJsonArray& notices) {
    const FolderLayout& folders = context.folders;
    platform::createPrivateFolder(folders.tempFolder);
    const CompositionEnvironment environment{folders.programFolder + "media/",
                                             context.provider.providerId,
                                             context.provider.softwareName,
                                             folders.tempFolder,
                                             folders.appDataFolder,
                                             platform::ghostscriptProgram(folders.programFolder),
                                             [&notices](const QString& text) {
                                                 notices.append(QJsonObject{{"key", QString()}, {"text", text}});
                                             }};
    const ArchiveSettings archive = ArchiveSettings::load(folders.velmoraIni());
    Database& database = context.database;
    return [environment, archive, &database](const UploadMailing& mailing) {
        return composeForUpload(database, mailing, environment, archive);
    };
}

// Waits out the pause before a retry; false when a stop signal came first.
bool pauseBeforeRetry(const ServiceCommandContext& context, std::chrono::seconds pause) {
    for (qint64 tenths = pause.count() * 10; tenths > 0; --tenths) {
        if (context.stopRequested()) return false;
        QThread::msleep(100);
    }
    return !context.stopRequested();
}

}  // namespace

int uploadCommand(const ServiceCommandContext& context, const QStringList& arguments) {
    std::optional<UploadSelection> selection;
    try {
        selection.emplace(context, arguments);
    } catch (const std::invalid_argument&) {
        return cli::exitUsage;
    }
    std::optional<QList<UploadMailing>> mailings = selection->mailings();
    const auto refuse = [&context](QJsonObject error) {
        context.print(cli::compact(error));
        return cli::exitRefused;
    };
    if (!mailings) return refuse({{"error", "upload needs --checked or ids of listed mailings"}});

    const LoginData login = storedlogin::load(context.folders.velmoraIni(), PasswordKeyring());
    HttpClient http;
    prepareServiceHttpClient(http, context.caBundle, context.folders);
    QJsonArray notices;
    // A stop signal cancels the transfer at the next progress event of its
    // request, or after the letter that was accepted.
    Upload* running = nullptr;
    const auto cancelWhenStopped = [&context, &running] {
        if (running && context.stopRequested()) running->requestCancel();
    };
    UploadHooks hooks;
    hooks.compose = composeWithCopies(context, notices);
    hooks.requestProgress = [cancelWhenStopped](qint64, qint64) { cancelWhenStopped(); };
    hooks.mailingSent = [cancelWhenStopped](const UploadMailing&) { cancelWhenStopped(); };
    Upload upload(http, context.provider, context.database, std::move(hooks));
    running = &upload;

    QSet<qint64> sent;
    UploadResult result;
    for (;;) {
        result = upload.run(login, *mailings);
        for (const SentMailing& mailing : result.sent) {
            sent << mailing.id;
            context.print(cli::compact({{"id", mailing.id}, {"sent", true}, {"uniqueid", mailing.orderId}}));
        }
        for (const ServiceNotice& notice : result.notices)
            notices.append(QJsonObject{{"key", notice.key}, {"text", notice.text}});
        if (result.outcome != UploadResult::Outcome::RetryScheduled) break;
        std::fprintf(stderr, "velmora-cli: %s; retry %d in %lld s\n", qPrintable(result.failureMessage),
                     upload.retryCount(), static_cast<long long>(result.retryPause.count()));
        if (!pauseBeforeRetry(context, result.retryPause)) break;
        mailings = selection->mailings();
    }
    for (const qint64 id : selection->requestedIds())
        if (!sent.contains(id)) context.print(cli::compact({{"id", id}, {"sent", false}}));

    const QJsonValue balance = result.balance && *result.balance != -1 ? QJsonValue(*result.balance) : QJsonValue();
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
        case UploadResult::Outcome::RetryScheduled:
        case UploadResult::Outcome::GaveUp:
            error.insert("error", Localisation::text("client_error_connect"));
            error.insert("kind", result.failureKind);
            error.insert("message", result.failureMessage);
            break;
        default: error.insert("error", notices.isEmpty() ? outcomeName(result.outcome) : notices.last()["text"]);
    }
    return refuse(error);
}
