/*
 * Composes a letter once in the versions needed and splits the result: the upload version is
 * returned as bytes, the others are held by a callback for later. The caller sends the bytes first
 * and runs keepCopies once the service has accepted the letter.
 */
#include "client/archive/UploadCopies.h"

#include "client/archive/CopyPrinting.h"
#include "client/archive/PdfCopyExport.h"
#include "client/composition/Composer.h"

#include <memory>
#include <stdexcept>

namespace {

// The return values of both copy functions are dropped, so a failed export does not keep the print
// from being tried.
void keepCopies(const ArchiveSettings& settings, const ComposedMailing& composed, const QString& recipientText,
                const QString& tempFolder) {
    if (PdfObject* exportVersion = composed.version(CompositionVersion::FileExport))
        exportPdfCopy(*exportVersion, settings.directory, recipientText, int(settings.directory.size()));
    PdfObject* printVersion = composed.version(CompositionVersion::Print);
    // Without a printer name nothing is printed, even when printing is switched on.
    if (printVersion && !settings.printer.isEmpty()) {
        printCopy(*printVersion,
                  {settings.printer, settings.monochrome, settings.copies, settings.quality, settings.duplexMode},
                  tempFolder);
    }
}

}  // namespace

UploadDocument composeForUpload(Database& database, const UploadMailing& mailing,
                                const CompositionEnvironment& environment, const ArchiveSettings& settings) {
    CompositionRequest request{mailing.id};
    request.upload = true;
    // The copies come from the same composing run as the upload, so the letter is not composed
    // again afterwards.
    request.fileExport = settings.saveToDirectory;
    request.print = settings.print;
    auto composed = std::make_shared<const ComposedMailing>(composeMailing(database, request, environment));
    if (!composed->outcome()) throw std::runtime_error(composed->outcome().message().toStdString());
    PdfObject* upload = composed->version(CompositionVersion::Upload);
    UploadDocument document;
    // A version without documents leaves the bytes empty, so the one test below covers that case
    // and an empty save.
    if (upload->documentCount() > 0) document.pdf = upload->saveToMemory();
    if (document.pdf.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Der Brief %1 kann nicht zusammengestellt werden").arg(mailing.id).toStdString());
    // Everything is captured by value because the callback runs after this function has returned.
    // The shared pointer keeps the composed versions alive until then, and the settings stay as
    // they were when the letter was composed.
    document.keepCopies = [composed, settings, recipient = mailing.recipientText, temp = environment.tempFolder] {
        keepCopies(settings, *composed, recipient, temp);
    };
    return document;
}
