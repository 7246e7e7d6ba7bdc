#pragma once

#include <QString>

// The folders of one provider's installation for the current user. Every
// folder value ends with a separator. The three programs compute the same
// values the same way.
struct FolderLayout {
    QString programFolder;    // the folder of the running programs
    QString appDataFolder;    // <roaming root>/velmora/<provider id>/
    QString intakeFolder;     // <appdata>unprocessed/
    QString intakePsFolder;   // <appdata>unprocessed/ps/
    QString intakePdfFolder;  // <appdata>unprocessed/pdf/
    QString spoolFolder;      // <common root>/velmora/<provider id>/<user name>/
    QString clientPdfFolder;  // <spool>client/pdf/
    QString tempFolder;       // the user's private temporary folder (velmora-<uid> in the system's)

    static FolderLayout forProvider(const QString& programFolder, const QString& providerId);

    QString velmoraIni() const { return appDataFolder + "Velmora.ini"; }
    QString mainDb() const { return appDataFolder + "main.db"; }
};
