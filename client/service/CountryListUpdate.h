#pragma once

#include "client/service/HttpClient.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/service/SettingsExchange.h"
#include "client/service/TransferRunner.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What the check of the country list found and did.
struct CountryListCheck {
    enum class Outcome {
        Current,  // the local list has the service's fingerprint; nothing was fetched
        Updated,  // a new list replaced regions.csv
        Failed,   // the new list could not be fetched, was no list or could not be saved; the old one stays
    };
    Outcome outcome = Outcome::Current;
    std::optional<ServiceNotice> notice;  // for the user when it failed
    QString reason;                       // why it failed, as the error log has it
};

// Keeps regions.csv in the application data folder equal to the service's
// country list. The fingerprint of the local list (MD5 of its bytes, hex; empty
// without a file) is compared with the service's (destlisthash), letter case
// and surrounding blanks aside; when they differ, the list is fetched into
// memory with the shared HTTP client (at most maxListBytes), checked to be a
// country list the recognition can read, and written over regions.csv under a
// temporary name that is then renamed onto it, so the file is always one whole
// list. The list in memory is discarded afterwards in every case, so the next
// reader loads the file. Runs on the caller's thread and blocks it, but for the
// transfer when the runner runs that elsewhere; a cancelled transfer
// (Aborted) fails like any other and leaves regions.csv as it was.
class CountryListUpdate {
public:
    // A country list is a few kilobytes; a longer answer is no list.
    static constexpr qint64 maxListBytes = 1024 * 1024;

    struct Hooks {
        // Around the transfer (the window is disabled and shows the progress text meanwhile).
        std::function<void(const QString& progressText)> transferBegins;
        std::function<void()> transferEnds;
        // Whether the bytes are a country list the recognition can read; when not, defect says why.
        std::function<bool(const QByteArray& bytes, QString* defect)> isCountryList;
        // Forgets the list in memory.
        std::function<void()> discardCachedList;
        // Runs the transfer between transferBegins and transferEnds (TransferRunner.h).
        TransferRunner transferRunner = {};
    };

    CountryListUpdate(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders, Hooks hooks);

    CountryListCheck check(const QString& serviceFingerprint);

    QString listPath() const { return listFile; }

    // The fingerprint of a file: the MD5 of its bytes in lower-case hex; empty when it cannot be read.
    static QString fingerprint(const QString& path);

private:
    // Why the new list could not be taken; empty when it replaced regions.csv.
    QString fetchAndReplace();

    HttpClient& http;
    QString listUrl;
    QString listFile;
    Hooks hooks;
};

// The country-list check of the settings exchange (SettingsExchangeHooks::countryListCheck):
// checks against the value destlisthash and passes a failure's notice on. The update and
// the values must outlive the function.
std::function<void()> countryListCheckHook(CountryListUpdate& update, const ServiceSettingsValues& values,
                                           std::function<void(const ServiceNotice&)> notice);
