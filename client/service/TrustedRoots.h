#pragma once

#include "client/service/HttpClient.h"

#include <QString>

// Exports the machine's trusted root certificates into sslrootca.crt in the
// application data folder with the script export-ca of the program folder
// (both folders end with a separator), and has the client verify peers
// against that file when the export succeeded. When it failed (the script is
// missing, the trust store cannot be read, the file cannot be written) the
// client verifies peers against the system trust store: peers are always
// verified. Run once at start. Returns whether the exported file is used.
bool useExportedTrustedRoots(HttpClient& http, const QString& programFolder, const QString& appDataFolder);
