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
    QString spoolRoot;        // <common root>/, the machine-wide root all users share
    QString spoolFolder;      // <common root>/velmora/<provider id>/<user name>/
    QString clientPdfFolder;  // <spool>client/pdf/
    QString tempFolder;       // the user's private temporary folder (velmora-<uid> in the system's)

    static FolderLayout forProvider(const QString& programFolder, const QString& providerId);

    // Creates the spool exchange folder in the tree all users share: velmora/
    // and the provider's folder so that every user can add a folder there
    // (mode 1777), the user's own folder readable by the user only (0700).
    // Returns an empty string, or the folder that could not be created or
    // belongs to someone else.
    QString createSpoolFolder() const;

    QString velmoraIni() const { return appDataFolder + "Velmora.ini"; }
    QString mainDb() const { return appDataFolder + "main.db"; }
};
