#pragma once

#include <QString>
#include <QStringList>

// The read-only provider configuration res/global.ini of an installation: the
// product name, the provider id and the service addresses.
struct ProviderConfig {
    QString softwareName;
    QString providerId;
    QString lang;
    QString addressPattern;
    // Trusted roots for the service instead of the system's (a demo service
    // with its own authority); empty for the system trust store. A relative
    // path counts from the program folder.
    QString caFile;

    QString registrationUrl;
    QString lostPasswordUrl;
    QString webInterfaceUrl;
    QString chargeUrl;
    QString documentationUrl;
    QString validCountriesListPdfUrl;
    QString validCountriesListXlsUrl;
    QString certifiedMailInfoUrl;
    QString destListUrl;
    QString backendUrl;

    // Reads the file; missing keys keep their defaults (empty for required ones).
    static ProviderConfig load(const QString& path);

    // The keys "section/key" of required values that are missing or empty.
    QStringList missingRequiredKeys() const;
};

// res/global.ini below a program folder (with trailing separator).
QString providerConfigPath(const QString& programFolder);
