/*
 * Turns stored letters into copies, each one either a PDF file or a print job. The three public
 * functions end in copyLetter, which composes the one version needed and hands its PDF to a
 * callback that saves or prints it. The two list functions reach it through copyEach, which walks
 * the letters in order and asks the progress callback before each. Errors travel as text in the
 * result's failure field, so one bad letter does not end a run.
 */
#include "client/archive/LetterCopies.h"

#include "client/archive/PdfCopyExport.h"
#include "client/base/Log.h"
#include "client/composition/Composer.h"

#include <exception>
#include <functional>

namespace {

// The composed version of the letter; null when the letter has no stored content.
PdfObject* composed(ComposedMailing& result, CompositionVersion version) {
    // Two cases end as null here: the version is absent, or it is present but holds no document.
    // The caller needs just one test for both.
    PdfObject* pdf = result.version(version);
    return pdf && pdf->documentCount() > 0 ? pdf : nullptr;
}

// Composes the version of the letter and hands it to `keep`, which fills in
// what it made of it; a letter that cannot be composed is logged.
LetterCopyResult copyLetter(Database& database, qint64 id, CompositionVersion version,
                            const CompositionEnvironment& environment,
                            const std::function<void(PdfObject&, LetterCopyResult&)>& keep) {
    // ok() looks at nothing but failure, so a path that makes no copy has to fill that field, the
    // callback's own error path included.
    LetterCopyResult result{id};
    try {
        CompositionRequest request{id};
        // The flags are derived from the one version asked for, so at most one is true. For Print,
        // print is true and the other three are false.
        request.preview = version == CompositionVersion::Preview;
        request.upload = version == CompositionVersion::Upload;
        request.fileExport = version == CompositionVersion::FileExport;
        request.print = version == CompositionVersion::Print;
        ComposedMailing composition = composeMailing(database, request, environment);
        // The outcome is tested before the version is fetched, so a composing error is reported
        // with its own message and not as missing content.
        if (!composition.outcome())
            result.failure = composition.outcome().message();
        else if (PdfObject* pdf = composed(composition, version))
            keep(*pdf, result);
        else
            result.failure = QStringLiteral("Die Sendung %1 hat keinen gespeicherten Inhalt.").arg(id);
    } catch (const std::exception& error) {
        // The callback runs inside the try as well, so a std::exception thrown while saving or
        // printing becomes this letter's failure.
        result.failure = QString::fromUtf8(error.what());
    }
    if (!result.ok())
        Log::error(
            QStringLiteral("Die Kopie der Sendung %1 konnte nicht erstellt werden: %2").arg(id).arg(result.failure));
    return result;
}

// Copy is a callable that takes a target and returns its result. The results keep the order of the
// letters, and a cancelled run returns a shorter list.
template <typename Copy>
QList<LetterCopyResult> copyEach(const QList<LetterCopyTarget>& letters, const CopyProgress& progress, Copy copy) {
    QList<LetterCopyResult> results;
    for (const LetterCopyTarget& letter : letters) {
        // Failed letters count as done, because their results are appended too. With three letters
        // the callback gets 0, 1 and 2 of 3, but no final 3 of 3. An empty callback lets the run
        // go through.
        if (progress && !progress(int(results.size()), int(letters.size()))) break;
        results << copy(letter);
    }
    return results;
}

}  // namespace

LetterCopyResult composeLetterToFile(Database& database, qint64 id, CompositionVersion version,
                                     const CompositionEnvironment& environment, const QString& path) {
    // The path is used exactly as given, without the date, name and numbering of exportPdfCopy.
    // Capturing it by reference works because copyLetter calls the lambda before it returns.
    return copyLetter(database, id, version, environment, [&path](PdfObject& pdf, LetterCopyResult& result) {
        if (pdf.saveToFile(path))
            result.file = path;
        else
            result.failure = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(path);
    });
}

QList<LetterCopyResult> exportLetters(Database& database, const QList<LetterCopyTarget>& letters, const QString& folder,
                                      const CompositionEnvironment& environment, int archiveFolderLength,
                                      const CopyProgress& progress) {
    return copyEach(letters, progress, [&](const LetterCopyTarget& letter) {
        return copyLetter(database, letter.id, CompositionVersion::FileExport, environment,
                          [&](PdfObject& pdf, LetterCopyResult& result) {
                              // exportPdfCopy catches std::exception itself and returns an empty
                              // path, so that path is the sign of failure to test.
                              result.file = exportPdfCopy(pdf, folder, letter.recipientText, archiveFolderLength);
                              if (result.file.isEmpty())
                                  result.failure =
                                      QStringLiteral("Die Kopie konnte nicht in %1 gespeichert werden.").arg(folder);
                          });
    });
}

QList<LetterCopyResult> printLetters(Database& database, const QList<LetterCopyTarget>& letters,
                                     const CopyPrintSetup& setup, const CompositionEnvironment& environment,
                                     const CopyProgress& progress) {
    return copyEach(letters, progress, [&](const LetterCopyTarget& letter) {
        return copyLetter(
            database, letter.id, CompositionVersion::Print, environment, [&](PdfObject& pdf, LetterCopyResult& result) {
                // Job id 0 means that no job was created. It must become a failure text, or ok()
                // would report the letter as printed.
                result.printJob = printCopy(pdf, setup, environment.tempFolder);
                if (result.printJob == 0)
                    result.failure =
                        QStringLiteral("Der Drucker %1 hat die Kopie nicht angenommen.").arg(setup.printer);
            });
    });
}
