/*
 * Composes one preview, writes it to a temporary PDF and passes the path on, all while holding the
 * lock in PreviewShared. Control runs from the empty file through composing and saving to show.
 * Between these steps the focused mailing is compared with the requested one, so a request the
 * focus has left ends early. Failures on the way are thrown and end in one handler, which removes
 * the file and logs.
 */
#include "client/composition/PreviewComposition.h"

#include "client/base/Log.h"
#include "client/composition/Composer.h"
#include "client/store/Database.h"
#include "platform/DeleteAtNextStart.h"
#include "platform/TempFile.h"

#include <QFile>

#include <exception>

namespace {

// A new, empty file of the provider's prefix with the extension ".pdf".
QString newPreviewFile(const CompositionEnvironment& environment) {
    const QString created = platform::createTempFile(environment.tempFolder, environment.providerId + "_briefvorschau");
    if (created.isEmpty()) throw std::runtime_error("Im temporären Ordner kann keine Datei angelegt werden");
    QString path = created;
    // The last four characters give way to ".pdf": "abc123.tmp" becomes "abc123.pdf", so the
    // created name must end in a three-letter extension. QFile::rename() does not overwrite, so an
    // existing file of the new name makes it fail.
    path.replace(path.size() - 4, 4, ".pdf");
    if (!QFile::rename(created, path)) {
        QFile::remove(created);
        throw std::runtime_error("Die Vorschaudatei kann nicht angelegt werden");
    }
    return path;
}

}  // namespace

bool composePreview(PreviewShared& shared, qint32 mailingId, const QString& databaseFile,
                    const CompositionEnvironment& environment, const std::function<void(const QString&)>& show) {
    Log::debug(QStringLiteral("Die Vorschau zur Sendung bzw. Sammlung %1 wurde angefordert").arg(mailingId));
    const std::lock_guard<std::mutex> guard(shared.lock);
    const auto abandoned = [&] { return shared.focusedMailingId.load() != mailingId; };
    // The focus may have moved on while this worker waited for the lock.
    if (abandoned()) return false;

    QString path;
    try {
        Database database(databaseFile);
        path = newPreviewFile(environment);
        if (abandoned()) {
            Log::debug(QStringLiteral("Breche Vorschau ab (1)"));
            QFile::remove(path);
            return false;
        }
        Log::debug(QStringLiteral("Rufe Sendungsinhalt ab"));
        CompositionRequest request{mailingId};
        request.preview = true;
        // Read only now, so a change made while the request waited still counts.
        request.showRecipientArea = shared.showRecipientArea.load();
        ComposedMailing composed = composeMailing(database, request, environment);
        if (!composed.outcome()) throw std::runtime_error(composed.outcome().message().toStdString());
        if (abandoned()) {
            Log::debug(QStringLiteral("Breche Vorschau ab (2)"));
            QFile::remove(path);
            return false;
        }
        Log::debug(QStringLiteral("Speichere die Vorschau in \"%1\"").arg(path));
        PdfObject* preview = composed.version(CompositionVersion::Preview);
        if (preview->documentCount() == 0 || !preview->saveToFile(path))
            throw std::runtime_error(QStringLiteral("Die Vorschau der Sendung %1 kann nicht gespeichert werden")
                                         .arg(mailingId)
                                         .toStdString());
        Log::debug(QStringLiteral("Gebe den Speicher frei"));
        composed.release();
        // From here on the file is left to the next start: the abort below no longer deletes it,
        // as the two above do.
        platform::deleteAtNextStart(environment.appDataFolder, path);
        if (abandoned()) {
            Log::debug(QStringLiteral("Breche Vorschau ab (3)"));
            return false;
        }
        Log::debug(QStringLiteral("Rufe Synchronize auf"));
    } catch (const std::exception& failure) {
        // The path is still empty when opening the database or creating the file failed.
        if (!path.isEmpty()) QFile::remove(path);
        Log::error(QStringLiteral("Beim Erstellen der Vorschau ist folgender Fehler aufgetreten: \"%1\"")
                       .arg(QString::fromUtf8(failure.what())));
        return false;
    }
    // Outside the try block but still under the lock: the next request goes on only after show has
    // returned.
    show(path);
    return true;
}
