/*
 * Decides from the settings values whether a newer client is on offer, then fetches, checks and
 * launches its installer. Versions are plain integers compared with this client's own number.
 * start() wraps fetchCheckAndStart(), which hands the checked bytes to writeAndStart(); along that
 * chain an empty text means success and any other text is the reason for stopping. The installer
 * stays in memory until the manifest has been checked, so a refused one leaves no file behind.
 */
#include "client/service/SoftwareUpdate.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/base/ProgramIdentity.h"
#include "client/service/UpdateManifest.h"
#include "common/ProfileFile.h"
#include "platform/DeleteAtNextStart.h"
#include "platform/StartProgram.h"
#include "platform/TempFile.h"

#include <QFile>
#include <QUrl>

namespace {

// A version the service names counts as 200, below every client, when it is empty or not a number.
constexpr int noVersion = 200;

int versionValue(const ServiceSettingsValues& values, const char* name) {
    bool ok = false;
    const int version = values.text(name).toInt(&ok);
    return ok ? version : noVersion;
}

// Strictly newer only: at client version 310, an offered 310 or 300 gives nothing and 311 gives
// 311.
std::optional<int> newerThanThisClient(int version) {
    return program::versionNumber < version ? std::optional(version) : std::nullopt;
}

}  // namespace

SoftwareUpdate::SoftwareUpdate(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                               QString publicKeyPath, Hooks hooks)
    : http(http),
      providerId(provider.providerId),
      backendUrl(provider.backendUrl),
      tempFolder(folders.tempFolder),
      appDataFolder(folders.appDataFolder),
      velmoraIni(folders.velmoraIni()),
      publicKeyPath(std::move(publicKeyPath)),
      hooks(std::move(hooks)) {}

std::optional<int> SoftwareUpdate::mandatoryVersion(const ServiceSettingsValues& values) {
    return newerThanThisClient(versionValue(values, "minclientversion"));
}

std::optional<int> SoftwareUpdate::optionalVersion(const ServiceSettingsValues& values) const {
    const int offered = versionValue(values, "actclientversion");
    // Only the exact declined number is held back: after declining 320, an offer of 320 is
    // dropped, while 330 goes on to the comparison with this client.
    if (profile::readInt(velmoraIni, "noticed", "actclientversion", noVersion) == offered) return std::nullopt;
    return newerThanThisClient(offered);
}

void SoftwareUpdate::decline(int version) const {
    profile::writeInt(velmoraIni, "noticed", "actclientversion", version);
}

QString SoftwareUpdate::installerUrl(int version) const {
    // The updates lie on the host of the service endpoint.
    const QString name = providerId + '_' + QString::number(version) + ".upd";
    // The leading slash makes the path absolute, so resolving keeps the scheme, host and port of
    // backendUrl and replaces its whole path.
    return QUrl(backendUrl).resolved(QUrl("/client-software/autoupdates/" + name)).toString();
}

UpdateStart SoftwareUpdate::start(int version) {
    UpdateStart result;
    result.reason = fetchCheckAndStart(version);
    // Every failing path below must therefore return a non-empty text, or it would be taken for a
    // running installer.
    result.started = result.reason.isEmpty();
    if (!result.started) {
        Log::error(QStringLiteral("Das Update auf die Version %1 wurde nicht gestartet: ").arg(version) +
                   result.reason);
        result.notice = ServiceNotice{QStringLiteral("client_error_update_failed"),
                                      Localisation::text("client_error_update_failed")};
    }
    return result;
}

QString SoftwareUpdate::fetchCheckAndStart(int version) {
    const QString url = installerUrl(version);
    const QString progressText = Localisation::text("client_text_update_progress");
    if (hooks.transferBegins) hooks.transferBegins(progressText);
    HttpResult manifest, installer;
    // The small manifest first: without one, the installer is not worth fetching.
    runTransfer(hooks.transferRunner, progressText, [&](const HttpClient::Progress& progress) {
        manifest = http.get(url + ".manifest", maxManifestBytes, progress);
        if (manifest.ok()) installer = http.get(url, HttpLimits::update, progress);
    });
    if (hooks.transferEnds) hooks.transferEnds();
    // The manifest has to be judged first: when it failed, the installer was not requested and its
    // result is still the initial one.
    if (!manifest.ok()) return "Manifest: " + httpErrorKindName(manifest.error) + ": " + manifest.message;
    if (!installer.ok()) return httpErrorKindName(installer.error) + ": " + installer.message;

    QString defect;
    const std::optional<UpdateManifest> vouching = UpdateManifest::readSigned(manifest.body, publicKeyPath, defect);
    if (!vouching) return url + ".manifest: " + defect;
    // The digest is checked on the same bytes in memory that are written afterwards, so nothing is
    // downloaded again after the check.
    if (const QString refusal = vouching->refusal(installer.body, providerId, version); !refusal.isEmpty())
        return url + ": " + refusal;
    return writeAndStart(installer.body);
}

QString SoftwareUpdate::writeAndStart(const QByteArray& installer) {
    // A name of its own in the user's private temporary folder: nobody else can
    // put another program in its place between the writing and the start.
    const QString path = platform::createTempFile(tempFolder, QStringLiteral("upd"));
    if (path.isEmpty()) return "Im temporären Ordner " + tempFolder + " kann keine Datei angelegt werden.";
    QFile file(path);
    // The steps stop at the first failure. The flush brings buffered write errors to light before
    // the file is started.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(installer) == installer.size() && file.flush() &&
                         file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Closed before the start because Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    if (!written) {
        const QString error = file.errorString();
        QFile::remove(path);
        return "Die Datei " + path + " konnte nicht geschrieben werden: " + error;
    }
    if (!platform::startProgram(path, {})) {
        QFile::remove(path);
        return "Das Programm " + path + " konnte nicht gestartet werden.";
    }
    // The installer may still run when the client starts again; it goes then.
    if (!platform::deleteAtNextStart(appDataFolder, path))
        Log::error("Die Datei " + path + " konnte nicht zum Löschen beim nächsten Start vorgemerkt werden.");
    // Still a success when the deletion could not be noted, since the installer is already
    // running.
    return QString();
}
