/*
 * Prints a PDF copy through CUPS and looks up the default printer. printCopy saves the document to
 * a temporary file, submits it with options derived from the setup and removes the file again; a
 * result of 0 means that no job was created.
 */
#include "client/archive/CopyPrinting.h"

#include "client/base/Log.h"
#include "platform/TempFile.h"

#include <QFile>

#include <cups/cups.h>

#include <algorithm>

namespace {

const char* sides(int duplexMode) {
    switch (duplexMode) {
        case 1: return "two-sided-long-edge";
        case 2: return "two-sided-short-edge";
        // Any value but 1 and 2 prints one-sided.
        default: return "one-sided";
    }
}

// IPP knows three qualities: high (5), normal (4) and draft (3).
const char* quality(int level) {
    switch (level) {
        case 0: return "5";
        case 1: return "4";
        // Levels 2 and 3 both end here as draft, as does any unknown level.
        default: return "3";
    }
}

}  // namespace

int printCopy(PdfObject& pdf, const CopyPrintSetup& setup, const QString& tempFolder) {
    if (setup.printer.isEmpty()) return 0;
    const QString file = platform::createTempFile(tempFolder, "vel");
    if (file.isEmpty() || !pdf.saveToFile(file)) {
        // The temporary file already exists when saving fails, so it is removed on this path too.
        if (!file.isEmpty()) QFile::remove(file);
        return 0;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray copies = QByteArray::number(std::max(1, setup.copies));
    // count and options belong together: each call may move the array and returns its new length,
    // which the next call needs.
    count = cupsAddOption("copies", copies.constData(), count, &options);
    count = cupsAddOption("media", "iso_a4_210x297mm", count, &options);
    count = cupsAddOption("orientation-requested", "3", count, &options);
    count = cupsAddOption("multiple-document-handling", "separate-documents-collated-copies", count, &options);
    count = cupsAddOption("sides", sides(setup.duplexMode), count, &options);
    count = cupsAddOption("print-color-mode", setup.monochrome ? "monochrome" : "color", count, &options);
    count = cupsAddOption("print-quality", quality(setup.quality), count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, setup.printer.toUtf8().constData(),
                                   QFile::encodeName(file).constData(), "Briefkopie", count, options);
    cupsFreeOptions(count, options);
    // The data have been handed over when cupsPrintFile2 returns, so the file can go even while
    // the job is still queued.
    QFile::remove(file);
    if (job == 0)
        Log::debug(QStringLiteral("Die Briefkopie konnte nicht auf \"%1\" gedruckt werden: %2")
                       .arg(setup.printer, QString::fromUtf8(cupsLastErrorString())));
    return job;
}

QString defaultPrinter() {
    // Without a name CUPS returns the default destination, or null if there is none. The name is
    // copied before the destination is freed.
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!destination) return QString();
    const QString name = QString::fromUtf8(destination->name);
    cupsFreeDests(1, destination);
    return name;
}
