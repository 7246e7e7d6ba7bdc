#include "client/archive/UploadCopies.h"

#include "client/archive/CopyPrinting.h"
#include "client/archive/PdfCopyExport.h"

CopyVersions copyVersionsFor(const ArchiveSettings& settings) { return {settings.saveToDirectory, settings.print}; }

void keepUploadCopies(const ArchiveSettings& settings, PdfObject* fileExportVersion, PdfObject* printVersion,
                      const QString& recipientText, const QString& tempFolder) {
    if (settings.saveToDirectory && fileExportVersion)
        exportPdfCopy(*fileExportVersion, settings.directory, recipientText, int(settings.directory.size()));
    if (settings.print && printVersion && !settings.printer.isEmpty()) {
        printCopy(*printVersion,
                  {settings.printer, settings.monochrome, settings.copies, settings.quality, settings.duplexMode},
                  tempFolder);
    }
}
