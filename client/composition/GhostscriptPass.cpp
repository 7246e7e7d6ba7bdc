#include "client/composition/GhostscriptPass.h"

#include "client/base/Log.h"
#include "platform/DeleteAtNextStart.h"
#include "platform/RunAndWait.h"
#include "platform/TempFile.h"

#include <QFile>

namespace {

void removeOrDeleteLater(const QString& path, const QString& appDataFolder) {
    if (!QFile::remove(path) && QFile::exists(path)) platform::deleteAtNextStart(appDataFolder, path);
}

QStringList ghostscriptArguments(GhostscriptPass pass, const QString& source, const QString& target) {
    // Ghostscript reads "%" in an output name as a page-number format.
    QStringList args = {"-q", "-dSAFER", "-sOutputFile=" + QString(target).replace('%', "%%"), "-sDEVICE=pdfwrite"};
    if (pass == GhostscriptPass::Greyscale)
        args << "-sColorConversionStrategy=Gray"
             << "-dProcessColorModel=/DeviceGray";
    args << "-dNOPAUSE"
         << "-dBATCH"
         << "-sPAPERSIZE=a4"
         << "-dPDFSETTINGS=/prepress" << source;
    return args;
}

// A new temporary file of the provider's prefix with the extension ".pdf",
// under a unique name only the user can open; empty when none can be created.
QString newTempPdf(GhostscriptPass pass, const CompositionEnvironment& environment) {
    const QString suffix = pass == GhostscriptPass::Greyscale ? "_briefvorschau" : "_temp";
    const QString created = platform::createTempFile(environment.tempFolder, environment.providerId + suffix);
    if (created.isEmpty()) return {};
    QString source = created;
    source.replace(source.size() - 4, 4, ".pdf");
    if (QFile::rename(created, source)) return source;
    removeOrDeleteLater(created, environment.appDataFolder);
    return {};
}

}  // namespace

bool runGhostscriptPass(PdfObject& pdf, GhostscriptPass pass, const CompositionEnvironment& environment) {
    // Ghostscript writes into a file made for it beforehand, never under a
    // name derived from the source that someone could have taken first.
    const QString source = newTempPdf(pass, environment);
    const QString target = source.isEmpty() ? QString() : newTempPdf(pass, environment);
    if (target.isEmpty()) {
        if (!source.isEmpty()) removeOrDeleteLater(source, environment.appDataFolder);
        Log::error(
            QStringLiteral("Im temporären Ordner \"%1\" kann keine Datei angelegt werden").arg(environment.tempFolder));
        return false;
    }

    const bool saved = pdf.saveToFile(source);
    int exitCode = -1;
    if (saved) {
        Log::debug(
            QStringLiteral("Rufe Ghostscript mit Quelldatei \"%1\" und Zieldatei \"%2\" auf").arg(source, target));
        const std::chrono::milliseconds limit = environment.ghostscriptTimeLimit.forPages(pdf.pageCount());
        const platform::ProgramEnd end =
            platform::runWithTimeLimit(environment.ghostscript, ghostscriptArguments(pass, source, target), limit);
        exitCode = end.exitCode;
        if (end.timedOut)
            Log::error(QStringLiteral("Ghostscript lief länger als %1 s (Grenze für %2 Seiten) und wurde beendet")
                           .arg(double(limit.count()) / 1000)
                           .arg(pdf.pageCount()));
        Log::debug(QStringLiteral("Ghostscript-Aufruf abgeschlossen"));
    }
    removeOrDeleteLater(source, environment.appDataFolder);

    // A run that failed may leave a document cut short; only a complete one
    // with every page replaces the version.
    bool taken = false;
    if (exitCode == 0 && QFile::exists(target)) {
        Log::debug(QStringLiteral("Übernehme die von Ghostscript erstellte Datei"));
        const int before = pdf.selectedDocument();
        const int pages = pdf.pageCount();
        if (pdf.loadFromFile(target)) {
            taken = pdf.pageCount() == pages;
            if (!taken) pdf.removeDocument(pdf.selectedDocument());
        }
        if (!taken) pdf.selectDocument(before);
    }
    if (!taken) Log::error(QStringLiteral("Ghostscript hat die Datei \"%1\" nicht umgewandelt").arg(source));
    if (QFile::exists(target)) removeOrDeleteLater(target, environment.appDataFolder);
    return taken;
}
