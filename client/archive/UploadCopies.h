#pragma once

#include "client/archive/ArchiveSettings.h"
#include "client/pdf/PdfObject.h"

#include <QString>

// Which versions the upload must compose besides its own for the copies.
struct CopyVersions {
    bool fileExport = false;
    bool print = false;
};
CopyVersions copyVersionsFor(const ArchiveSettings& settings);

// The copies of a letter the service has accepted: the file export version
// saved into the archive folder under the recipient's name, the print version
// printed with the archive printer settings. A version not composed (null)
// is skipped; failures are logged and never stop the upload.
void keepUploadCopies(const ArchiveSettings& settings, PdfObject* fileExportVersion, PdfObject* printVersion,
                      const QString& recipientText, const QString& tempFolder);
