/*
 * Keeps the Paper table in line with the configured stationery sets through the Void column. A
 * refresh takes three steps: markAllVoid voids every row, registerSet then clears Void on the row
 * matching a set or inserts a new one, and removeUnused last deletes rows still void that no
 * mailing refers to. A PDF changed under the same name gets a new row, so mailings pointing to the
 * old one keep their paper.
 */
#include "client/store/StationeryStore.h"

#include "client/base/Log.h"
#include "client/pdf/PdfObject.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace StationeryStore {
namespace {

// The file's bytes when it exists and holds a readable PDF.
std::optional<QByteArray> readPdfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // The parsed object only tests readability; the unchanged file bytes are what gets hashed and
    // stored.
    PdfObject pdf;
    if (!pdf.loadFromMemory(bytes)) {
        Log::debug(QStringLiteral("Die Datei \"%1\" ist keine lesbare PDF-Datei").arg(path));
        return std::nullopt;
    }
    return bytes;
}

QString md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// An absent part is bound as SQL NULL, not as an empty blob, so stored rows and the hash
// comparison agree on what a missing part looks like.
void bindOptional(Database& database, const char* name, const std::optional<QByteArray>& value) {
    value ? database.addBlobParameter(name, *value) : database.addNullParameter(name);
}

void bindOptionalHash(Database& database, const char* name, const std::optional<QByteArray>& value) {
    value ? database.addTextParameter(name, md5Hex(*value)) : database.addNullParameter(name);
}

}  // namespace

void markAllVoid(Database& database) {
    Log::debug(QStringLiteral("Setze bei allen Briefpapiersätzen Void auf 1"));
    database.execute(QStringLiteral("UPDATE Paper SET Void = 1"));
}

std::optional<QString> registerSet(Database& database, const StationerySet& set) {
    const QString& name = set.name;
    const QString& first = set.firstPagePath;
    const QString& other = set.otherPagesPath;
    if (name.isEmpty() && first.isEmpty() && other.isEmpty()) return std::nullopt;
    // Tested before the paths, so the reserved name needs no files, and returning here leaves the
    // Paper table untouched.
    if (name == reservedNone) {
        Log::debug(QStringLiteral("Als Name des Briefpapiersatzes ist der reservierte Text \"<none>\" angegeben. "
                                  "Füge daher den Kontextmenüeintrag \"%1\" hinzu.")
                       .arg(without));
        return without;
    }
    if (name.isEmpty()) {
        Log::debug(QStringLiteral("Der Briefpapiersatz mit den PDF-Dateipfäden \"%1\" und \"%2\" hat keinen Namen "
                                  "und wird daher ignoriert")
                       .arg(first, other));
        return std::nullopt;
    }
    if (first.isEmpty() && other.isEmpty()) {
        Log::debug(
            QStringLiteral("Zu dem Briefpapiersatz \"%1\" ist keiner der beiden PDF-Dateipfade angegeben").arg(name));
        return std::nullopt;
    }
    Log::debug(QStringLiteral("Zu dem Briefpapiersatz \"%1\" ist mindestens einer der beiden PDF-Dateipfade "
                              "angegeben. Starte weitere Prüfungen.")
                   .arg(name));
    std::optional<QByteArray> firstPage;
    // The file is read only when a path is given. An empty path leaves the part absent, which is
    // valid, while a given path without a readable PDF rejects the whole set.
    if (!first.isEmpty() && !(firstPage = readPdfFile(first))) {
        Log::debug(
            QStringLiteral("Der Pfad zur ersten PDF-Datei ist angegeben, unter diesem Dateipfad ist jedoch "
                           "keine Datei zu finden."));
        return std::nullopt;
    }
    std::optional<QByteArray> otherPages;
    if (!other.isEmpty() && !(otherPages = readPdfFile(other))) {
        Log::debug(
            QStringLiteral("Der Pfad zur zweiten PDF-Datei ist angegeben, unter diesem Dateipfad ist jedoch "
                           "keine Datei zu finden."));
        return std::nullopt;
    }

    Log::debug(QStringLiteral("Setze bei allen Briefpapiersätzen mit dem Namen \"%1\" und den entsprechenden "
                              "Hashwerten Void auf 0")
                   .arg(name));
    database.addTextParameter(":Name", name);
    bindOptionalHash(database, ":PageOneHash", firstPage);
    bindOptionalHash(database, ":OtherPagesHash", otherPages);
    // An SQL comparison with NULL is never true, so the paired IS NULL tests are what match a set
    // lacking a part: with only a first page, PageOneHash must be equal and OtherPagesHash NULL on
    // both sides. Only void rows qualify, so markAllVoid has to run beforehand; a matching row
    // still at 0 would not count, and a second copy would be inserted.
    database.execute(QStringLiteral(
        "UPDATE Paper SET Void = 0 WHERE Name = :Name AND Void = 1 AND (PageOneHash = :PageOneHash OR "
        "(PageOneHash IS NULL AND :PageOneHash IS NULL)) AND (OtherPagesHash = :OtherPagesHash OR (OtherPagesHash "
        "IS NULL AND :OtherPagesHash IS NULL))"));
    const qint64 revived = database.changes();
    Log::debug(QStringLiteral("Es wurde bei %1 Briefpapiersätzen Void wieder zurück auf 0 gesetzt").arg(revived));
    if (revived == 0) {
        Log::debug(QStringLiteral("Da kein Datensatz betroffen war, wird es sich um einen neuen Briefpapiersatz "
                                  "handeln. Daher wird der Briefpapiersatz mit dem Namen \"%1\" nun in die Datenbank "
                                  "eingefügt.")
                       .arg(name));
        database.addTextParameter(":Name", name);
        bindOptional(database, ":PageOne", firstPage);
        bindOptionalHash(database, ":PageOneHash", firstPage);
        bindOptional(database, ":OtherPages", otherPages);
        bindOptionalHash(database, ":OtherPagesHash", otherPages);
        // Void is not named here; its column default of 0 makes the new row current.
        database.execute(
            QStringLiteral("INSERT INTO Paper(Name, PageOne, PageOneHash, OtherPages, OtherPagesHash) "
                           "VALUES (:Name, :PageOne, :PageOneHash, :OtherPages, :OtherPagesHash)"));
    }
    Log::debug(QStringLiteral("Erstelle Briefpapierkontextmenüeintrag mit der Beschriftung \"%1\"").arg(name));
    return name;
}

int removeUnused(Database& database) {
    Log::debug(QStringLiteral("Prüfe ob unbenutzte Briefpapiersätze entfernt werden können"));
    // NOT IN against a list containing NULL is never true, so without the IS NOT NULL filter a
    // single mailing without stationery would keep every void row from being deleted.
    database.execute(
        QStringLiteral("DELETE FROM Paper WHERE Void = 1 AND Id NOT IN (SELECT DISTINCT Paper FROM "
                       "Mailings WHERE Paper IS NOT NULL)"));
    const int removed = int(database.changes());
    if (removed > 0)
        Log::debug(QStringLiteral("Es wurden %1 unbenutzte Briefpapiersätze aus der Datenbank entfernt").arg(removed));
    return removed;
}

std::optional<qint64> newestSetId(Database& database, const QString& name) {
    database.addTextParameter(":name", name);
    const QueryResult row = database.query(QStringLiteral("SELECT MAX(Id) FROM Paper WHERE name = :name"));
    // MAX yields one row even when no name matches, with NULL in it, so the isNull test is what
    // detects an unknown name.
    if (row.eof() || row.isNull(0)) return std::nullopt;
    return row.columnInt64(0);
}

// An id that has no row also gives false.
bool isVoid(Database& database, qint64 setId) {
    database.addIntegerParameter(":Id", setId);
    return !database.query(QStringLiteral("Select 1 FROM Paper WHERE Id = :Id AND Void = 1")).eof();
}

}  // namespace StationeryStore
