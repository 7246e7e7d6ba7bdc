/*
 * Holds the wording of the window, its save dialog and its error notices as inline constants, so
 * all including files share one object per text. Two texts depend on a value and are therefore
 * functions that fill the placeholder %1 on each call.
 */
#pragma once

#include <QString>

// The fixed German texts of printsmith, which has no language table.
namespace PrintsmithTexts {

inline const QString applicationTitle = QStringLiteral("Printsmith");
inline const QString caption = QStringLiteral("Erzeuge PDF-Datei");
inline const QString captionDone = QStringLiteral("PDF-Datei erzeugt");
inline const QString openFileButton = QStringLiteral("PDF-Datei öffnen");
inline const QString openFolderButton = QStringLiteral("Speicherort der Datei öffnen");
inline const QString closeButton = QStringLiteral("Dieses Fenster schließen");
inline const QString processButton = QStringLiteral("Process");
inline const QString saveDialogTitle = QStringLiteral("Wohin möchten Sie die PDF-Datei speichern");
// QFileDialog reads the pattern from the parentheses, so "(*.pdf)" must survive any rewording.
inline const QString saveDialogFilter = QStringLiteral("PDF-Datei (*.pdf)");

inline const QString providerConfigError =
    QStringLiteral("printsmith: Beim Einlesen der Datei \"res/global.ini\" ist ein Fehler aufgetreten.");
inline const QString conversionError = QStringLiteral(
    "Die PDF-Datei konnte leider nicht erstellt werden. Bitte überprüfen Sie, ob sie am gewählten Zielort über "
    "Schreibrechte verfügen.");

// The countdown label: first the start text, then one text for each second left.
inline const QString countdownStart = QStringLiteral("Fenster schließt sich in 20 Sekunden");
// For example, 19 gives "Fenster schließt in 19 Sekunden". The start text above has its 20 written
// out, so it must change together with the initial secondsLeft of PrintsmithWindow.
inline QString countdown(int seconds) { return QStringLiteral("Fenster schließt in %1 Sekunden").arg(seconds); }

inline QString appDataFolderError(const QString& folder) {
    return QStringLiteral(
               "Bei dem Versuch den konfigurierten Anwendungsdatenspeicherordner \"%1\" und alle dessen Elternordner "
               "anzulegen ist ein Fehler aufgetreten.")
        .arg(folder);
}

}  // namespace PrintsmithTexts
