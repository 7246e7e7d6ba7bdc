/*
 * Loads the provider's INI file into one ProviderConfig and reports which required values came out
 * empty. Loading does not fail on a missing file or key: each value falls back to its default, and
 * missingRequiredKeys tells the caller afterwards what is lacking. Two service addresses are
 * derived from the web interface address when the file does not name them.
 */
#include "common/ProviderConfig.h"

#include "common/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The service addresses default to paths on the host of the customer web
// interface, the one address every installation names.
QString serviceUrl(const QString& webInterfaceUrl, const QString& path) {
    const QUrl base(webInterfaceUrl);
    // Without a host there is nothing to derive from, so the dependent address stays empty too.
    if (!base.isValid() || base.host().isEmpty()) return {};
    return base.resolved(QUrl(path)).toString();
}

}  // namespace

ProviderConfig ProviderConfig::load(const QString& path) {
    const auto settings = [&](const char* key, const QString& fallback = QString()) {
        return profile::readString(path, "settings", key, fallback);
    };
    const auto url = [&](const char* key) { return profile::readString(path, "url", key); };

    ProviderConfig config;
    config.softwareName = settings("softwarename");
    config.providerId = settings("providerid");
    config.lang = settings("lang", "de");
    // The default accepts an optional country prefix, four or five digits, white space and some
    // text: "D-12345 Town" and "1234 Town" match, "123 Town" does not.
    config.addressPattern = settings("addresspattern", R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)");
    if (const QString caFile = settings("cafile"); !caFile.isEmpty()) {
        // res/global.ini lies one folder below the program folder.
        const QDir programFolder = QFileInfo(path).absoluteDir().filePath("..");
        // An absolute cafile passes through unchanged; for /opt/app/res/global.ini, "ca.pem"
        // becomes /opt/app/ca.pem.
        config.caFile = QDir::cleanPath(programFolder.absoluteFilePath(caFile));
    }
    config.registrationUrl = url("registration");
    config.lostPasswordUrl = url("lostpassword");
    config.webInterfaceUrl = url("webinterface");
    config.chargeUrl = url("charge");
    config.documentationUrl = url("documentation");
    config.validCountriesListPdfUrl = url("validcountrieslistpdf");
    config.validCountriesListXlsUrl = url("validcountrieslistxls");
    config.certifiedMailInfoUrl = url("certifiedmailinfo");
    // Needs webInterfaceUrl, so it must stay below the line that reads it; the same holds for
    // backendUrl.
    config.destListUrl = profile::readString(path, "url", "destlist",
                                             serviceUrl(config.webInterfaceUrl, "/client-software/destlist.csv"));
    config.backendUrl =
        profile::readString(path, "url", "backend", serviceUrl(config.webInterfaceUrl, "/client-software/backend"));
    return config;
}

QStringList ProviderConfig::missingRequiredKeys() const {
    // The two derived addresses, lang, addressPattern and caFile are left out because they have a
    // fallback or may be empty.
    const std::pair<const char*, const QString*> required[] = {
        {"settings/softwarename", &softwareName},
        {"settings/providerid", &providerId},
        {"url/registration", &registrationUrl},
        {"url/lostpassword", &lostPasswordUrl},
        {"url/webinterface", &webInterfaceUrl},
        {"url/charge", &chargeUrl},
        {"url/documentation", &documentationUrl},
        {"url/validcountrieslistpdf", &validCountriesListPdfUrl},
        {"url/validcountrieslistxls", &validCountriesListXlsUrl},
        {"url/certifiedmailinfo", &certifiedMailInfoUrl},
    };
    QStringList missing;
    for (const auto& [key, value] : required)
        if (value->isEmpty()) missing << QString::fromLatin1(key);
    return missing;
}

QString providerConfigPath(const QString& programFolder) { return programFolder + "res/global.ini"; }
