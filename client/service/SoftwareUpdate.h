#pragma once

#include "client/service/HttpClient.h"
#include "client/service/ServiceNotice.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/service/TransferRunner.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"

#include <QString>

#include <functional>
#include <optional>

// What starting an update came to.
struct UpdateStart {
    // The verified installer runs: the client is to end now, so that it can be replaced.
    bool started = false;
    std::optional<ServiceNotice> notice;  // for the user when nothing was started
    QString reason;                       // why nothing was started, as the error log has it
};

// The software updates the service offers through its settings values: a
// mandatory one when this client's version is below minclientversion, an
// optional one when it is below actclientversion and the user has not declined
// that version (key actclientversion of section noticed in Velmora.ini). An
// update is an installer program, <provider id>_<version>.upd below
// /client-software/autoupdates/ on the host of the service endpoint, with its
// signed manifest beside it under the same name plus ".manifest"
// (UpdateManifest.h). Both are fetched into memory with the shared HTTP
// client; only when the manifest's signature holds against the provider's
// public key and the manifest names this provider, the version the service
// announced (above this client's) and the installer's digest is the installer
// written under a unique name into the private temporary folder, made
// executable for the user alone, noted for deletion at the next start and
// started without a shell. So whoever serves the update files cannot pass an
// older installer, signed in its day, off as the newer version.
// Runs on the caller's thread and blocks it for the transfers, unless the
// transfer runner runs them elsewhere.
class SoftwareUpdate {
public:
    // A manifest is a few hundred bytes; a longer answer is none.
    static constexpr qint64 maxManifestBytes = 4096;

    struct Hooks {
        // Around the transfers (the window is disabled and shows the progress text meanwhile).
        std::function<void(const QString& progressText)> transferBegins;
        std::function<void()> transferEnds;
        // Runs both transfers, as one, between transferBegins and transferEnds (TransferRunner.h).
        TransferRunner transferRunner = {};
    };

    // publicKeyPath: the provider's public key, a PEM file (res/update-key.pem of the program folder).
    SoftwareUpdate(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders, QString publicKeyPath,
                   Hooks hooks);

    // The version this client must be updated to: minclientversion (200 when
    // empty or not a number) when this client's version is below it.
    static std::optional<int> mandatoryVersion(const ServiceSettingsValues& values);
    // The newer version offered: actclientversion (200 when empty or not a
    // number) when this client's version is below it and the user did not
    // decline exactly that version.
    std::optional<int> optionalVersion(const ServiceSettingsValues& values) const;
    // The user declined the optional version: it is not offered again, a later
    // one is. Throws profile::WriteError.
    void decline(int version) const;

    // Fetches, checks and starts the installer of the version the service
    // announced. Nothing is started or written, and the notice is the text of
    // client_error_update_failed, when a transfer fails (also when the user
    // cancelled it), the manifest is missing, its signature does not hold or
    // it does not vouch for this installer as the update to this version, or
    // the installer cannot be written or started; the error log says why.
    UpdateStart start(int version);

    // The address of the installer of the version.
    QString installerUrl(int version) const;

private:
    // Why the installer was not started; empty when it runs.
    QString fetchCheckAndStart(int version);
    // Writes the checked installer and starts it; why not, or empty.
    QString writeAndStart(const QByteArray& installer);

    HttpClient& http;
    QString providerId;
    QString backendUrl;
    QString tempFolder;
    QString appDataFolder;
    QString velmoraIni;
    QString publicKeyPath;
    Hooks hooks;
};
