#include "client/operations/Installation.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/HttpClient.h"
#include "client/service/NetworkSettings.h"
#include "client/service/StoredLoginData.h"
#include "client/service/TrustedRoots.h"
#include "client/store/Database.h"
#include "client/store/RegisterFileCheck.h"
#include "client/store/SchemaMigration.h"
#include "client/store/SplitJournal.h"
#include "common/ProfileFile.h"
#include "platform/DeleteAtNextStart.h"
#include "platform/GhostscriptProgram.h"
#include "platform/KnownFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/TempFile.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

// The service address of the configuration that is not an HTTPS address; empty when there is none.
QString plainServiceAddress(const ProviderConfig& config) {
    for (const QString& address : {config.backendUrl, config.destListUrl})
        if (QUrl(address).scheme() != QLatin1String("https")) return address;
    return QString();
}

// The damage of the file in the user's words, naming the file.
QString damageMessage(const QString& path, const RegisterDamage& damage) {
    QString what;
    switch (damage.kind) {
        case RegisterDamage::Kind::NotADatabase:
            what = Localisation::text("client_text_database_not_a_database");
            break;
        case RegisterDamage::Kind::Damaged:
            what = Localisation::format("client_text_database_malformed", {damage.finding});
            break;
        case RegisterDamage::Kind::ForeignLog:
            what = Localisation::format("client_text_database_foreign_log", {writeAheadLogOf(path)});
            break;
    }
    return Localisation::format("client_error_database_damaged", {path, what});
}

}  // namespace

Installation::Installation(Options options) : options(std::move(options)) {}

Installation::~Installation() { closeRegister(); }

Outcome Installation::open() {
    const QString programFolder = options.programFolder.isEmpty() ? platform::programFolder() : options.programFolder;
    config = ProviderConfig::load(providerConfigPath(programFolder));
    // The language table is not known yet: this text is fixed.
    if (!config.missingRequiredKeys().isEmpty())
        return Outcome::failed(
            QStringLiteral("Beim Einlesen der Datei \"%1\" ist ein Fehler aufgetreten.").arg("res/global.ini"));
    layout = FolderLayout::forProvider(programFolder, config.providerId);
    Log::setFolder(layout.appDataFolder);

    if (Localisation::languages().isEmpty()) Localisation::load(programFolder + "res/lang.csv");
    const QString language = profile::readString(layout.velmoraIni(), "settings", "lang");
    Localisation::setLanguage(language.isEmpty() ? config.lang : language);
    // Every exchange carries the password, an upload the letters too: never
    // over a connection that anyone on the way can read and change.
    if (const QString plain = plainServiceAddress(config); !plain.isEmpty())
        return Outcome::failedWith("client_error_service_https", {plain});

    if (Outcome created = createFolders(); !created) return created;
    platform::deletePendingFiles(layout.appDataFolder);
    composition = {programFolder + "media/",
                   config.providerId,
                   config.softwareName,
                   layout.tempFolder,
                   layout.appDataFolder,
                   platform::ghostscriptProgram(programFolder),
                   options.notice};
    return Outcome::done();
}

Outcome Installation::createFolders() {
    const QString& appData = layout.appDataFolder;
    // Every recipient and letter of the user is kept here: private to the user.
    if (!platform::createPrivateFolder(appData))
        return Outcome::failedWith("client_error_create_adir_parents", {appData});
    const QString probe = platform::createTempFile(appData, "DA");
    if (probe.isEmpty() || !QFile::remove(probe)) return Outcome::failedWith("client_error_adir_writable", {appData});
    if (!platform::createPrivateFolder(layout.intakePsFolder))
        return Outcome::failedWith("client_error_create_dir_parents", {layout.intakePsFolder});
    if (!platform::createPrivateFolder(layout.intakePdfFolder))
        openWarnings << Localisation::format("client_error_create_dir_parents", {layout.intakePdfFolder});
    if (const QString failed = layout.createSpoolFolder(); !failed.isEmpty())
        return Outcome::failedWith("client_error_create_dir_parents", {failed});
    if (!QDir().mkpath(layout.clientPdfFolder))
        return Outcome::failedWith("client_error_create_dir_parents", {layout.clientPdfFolder});
    // Print-job PDFs, previews and copies pass through here: private to the user too.
    if (!platform::createPrivateFolder(layout.tempFolder))
        return Outcome::failedWith("client_error_create_dir_parents", {layout.tempFolder});
    return Outcome::done();
}

Installation::RegisterOpening Installation::openRegister(MigrationProgress& progress) {
    RegisterOpening opening{Outcome::done()};
    // Looked at read-only first: no connection that could write to a damaged file is opened.
    const bool check = registerNeedsCheck(layout.mainDb());
    if (check) Log::debug("Prüfe die Datenbankdatei " + layout.mainDb());
    if (const std::optional<RegisterDamage> damage = check ? findRegisterDamage(layout.mainDb()) : std::nullopt) {
        Log::error("Die Datenbankdatei " + layout.mainDb() + " ist beschädigt: " + damage->finding);
        opening.outcome = Outcome::failed(damageMessage(layout.mainDb(), *damage));
        opening.damaged = true;
        return opening;
    }
    try {
        mainDatabase = std::make_unique<Database>(layout.mainDb());
        prepareDatabaseFile(*mainDatabase);
    } catch (const DatabaseError& error) {
        // Not a database, or held by another process: never touch it.
        mainDatabase.reset();
        Log::error(QString::fromUtf8(error.what()));
        opening.outcome =
            Outcome::failed(QStringLiteral("Die Datenbankdatei konnte nicht geöffnet werden. Bitte prüfen Sie, ob sie "
                                           "durch einen anderen Prozess blockiert wird."));
        return opening;
    }
    try {
        opening.sortColumn = migrateSchema(*mainDatabase, layout.velmoraIni(), progress);
        // Before the register and the job list see them: the letters of a run
        // that a crash interrupted go, its job stays pending.
        recoverInterruptedRun(*mainDatabase, layout.mainDb());
    } catch (const DatabaseTooNew& error) {
        // A later version's file stays as it is; this program cannot use it at any attempt.
        mainDatabase.reset();
        Log::error(QString::fromUtf8(error.what()));
        opening.outcome = Outcome::failed(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        // The migration was rolled back: a later attempt starts afresh.
        mainDatabase.reset();
        Log::error(QString::fromUtf8(error.what()));
        opening.outcome = Outcome::failed(QString::fromUtf8(error.what()));
        opening.retryLater = true;
    }
    return opening;
}

RegisterRepair Installation::repairRegister() {
    const RegisterRepair repair = repairRegisterFile(layout.mainDb());
    if (repair.result == RegisterRepair::Result::Failed) Log::error("Reparatur der Datenbankdatei: " + repair.error);
    return repair;
}

QString Installation::repairReport(const RegisterRepair& repair) {
    switch (repair.result) {
        case RegisterRepair::Result::NothingToRepair: return Localisation::text("client_text_database_sound");
        case RegisterRepair::Result::Repaired:
            return Localisation::format("client_text_database_repaired",
                                        {repair.keptCopy, QString::number(repair.unreadableParts)});
        case RegisterRepair::Result::Failed: break;
    }
    return Localisation::format("client_error_database_repair", {repair.error});
}

Database& Installation::database() { return *mainDatabase; }

void Installation::closeRegister() {
    if (!mainDatabase) return;
    mainDatabase.reset();
    rememberClosedRegister(layout.mainDb());
}

HttpClient& Installation::http() {
    if (!httpClient) prepareHttp();
    return *httpClient;
}

NetworkSettings& Installation::networkSettings() {
    if (!httpClient) prepareHttp();
    return *network;
}

const ProxySettings& Installation::proxySettingsInUse() {
    if (!httpClient) prepareHttp();
    return proxyInUse;
}

void Installation::prepareHttp() {
    httpClient = std::make_unique<HttpClient>();
    // Roots given for this run, or the provider's own authority alone;
    // otherwise the machine's roots exported now, or the system store.
    if (!options.caBundle.isEmpty())
        httpClient->setCaBundle(options.caBundle);
    else if (!config.caFile.isEmpty())
        httpClient->setCaBundle(config.caFile);
    else
        useExportedTrustedRoots(*httpClient, layout.programFolder, layout.appDataFolder);
    httpClient->setNameMismatchHandler([notice = options.notice](const QString& subject) {
        notice(Localisation::format("client_error_ssl_cn", {subject}));
    });
    network = std::make_unique<NetworkSettings>(*httpClient, layout.velmoraIni(), passwords);
    proxyInUse = network->apply().inUse;
}

ServiceSettingsValues Installation::storedServiceSettings() const {
    ServiceSettingsValues settings;
    processSettingsDocument(layout.appDataFolder + "settings.xml", settings);
    return settings;
}

LoginData Installation::storedLogin() const { return storedlogin::load(layout.velmoraIni(), passwords); }
