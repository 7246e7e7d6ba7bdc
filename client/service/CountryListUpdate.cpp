/*
 * Decides by fingerprint whether the local country list is out of date and, if so, fetches, tests
 * and installs a new one. check drives the run, and the text that fetchAndReplace returns is both
 * verdict and reason: empty means the file was replaced, anything else is logged and leads to a
 * notice for the user.
 */
#include "client/service/CountryListUpdate.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "platform/WholeFileReplace.h"

#include <QCryptographicHash>
#include <QFile>

// The folder path must end in a separator, since the file name is appended to it directly.
CountryListUpdate::CountryListUpdate(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                                     Hooks hooks)
    : http(http),
      listUrl(provider.destListUrl),
      listFile(folders.appDataFolder + "regions.csv"),
      hooks(std::move(hooks)) {}

QString CountryListUpdate::fingerprint(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&file)) return QString();
    return QString::fromLatin1(md5.result().toHex());
}

CountryListCheck CountryListUpdate::check(const QString& serviceFingerprint) {
    CountryListCheck result;
    // The local side is lower-case hex, so " AB12 " from the service matches ab12. A missing or
    // unreadable file gives an empty text, which differs from any real fingerprint and so starts a
    // fetch.
    if (serviceFingerprint.trimmed().toLower() != fingerprint(listFile)) {
        result.reason = fetchAndReplace();
        result.outcome =
            result.reason.isEmpty() ? CountryListCheck::Outcome::Updated : CountryListCheck::Outcome::Failed;
    }
    if (result.outcome == CountryListCheck::Outcome::Failed) {
        Log::error("Die Länderliste konnte nicht aktualisiert werden: " + result.reason);
        result.notice =
            ServiceNotice{QStringLiteral("client_error_countrylist"), Localisation::text("client_error_countrylist")};
    }
    if (hooks.discardCachedList) hooks.discardCachedList();
    return result;
}

QString CountryListUpdate::fetchAndReplace() {
    const QString progressText = Localisation::text("client_text_countrylist_progress");
    if (hooks.transferBegins) hooks.transferBegins(progressText);
    HttpResult answer;
    // The lambda fills the local answer by reference and it is read right afterwards, so
    // runTransfer must not return before the transfer has ended.
    runTransfer(hooks.transferRunner, progressText,
                [&](const HttpClient::Progress& progress) { answer = http.get(listUrl, maxListBytes, progress); });
    if (hooks.transferEnds) hooks.transferEnds();
    if (!answer.ok()) return httpErrorKindName(answer.error) + ": " + answer.message;

    QString defect;
    if (hooks.isCountryList && !hooks.isCountryList(answer.body, &defect))
        return listUrl + " liefert keine Länderliste: " + defect;

    QString error;
    if (platform::replaceWholeFile(listFile, answer.body, &error)) return QString();
    return "Die Datei " + listFile + " konnte nicht gespeichert werden: " + error;
}

std::function<void()> countryListCheckHook(CountryListUpdate& update, const ServiceSettingsValues& values,
                                           std::function<void(const ServiceNotice&)> notice) {
    // Reads destlisthash at each call, not when the hook is made, so the check uses the value held
    // at that moment.
    return [&update, &values, notice = std::move(notice)] {
        const CountryListCheck result = update.check(values.text("destlisthash"));
        if (result.notice && notice) notice(*result.notice);
    };
}
