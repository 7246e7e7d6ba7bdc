#include "client/service/TrustedRoots.h"

#include "client/base/Log.h"
#include "platform/RunAndWait.h"

bool useExportedTrustedRoots(HttpClient& http, const QString& programFolder, const QString& appDataFolder) {
    const QString target = appDataFolder + "sslrootca.crt";
    // The shell runs the script as a file; nothing of the arguments is read as a command.
    const int exitCode = platform::runAndWait(QStringLiteral("/bin/sh"),
                                              {programFolder + "export-ca", QStringLiteral("--target-file"), target});
    if (exitCode != 0) {
        // A file of an earlier start may be out of date; the system's own store is current.
        http.setCaBundle(QString());
        Log::debug(QStringLiteral("Export der Stammzertifikate fehlgeschlagen (Exitcode %1); "
                                  "die Zertifikate werden gegen den Zertifikatsspeicher des Systems geprüft.")
                       .arg(exitCode));
        return false;
    }
    http.setCaBundle(target);
    return true;
}
