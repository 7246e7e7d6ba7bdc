#include "client/store/SchemaMigration.h"

#include "client/base/Log.h"
#include "client/store/SchemaVersion3.h"
#include "client/store/SchemaVersion8.h"
#include "client/store/Transaction.h"
#include "common/ProfileFile.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace {

// Long enough for a passing lock, short enough to tell the user at once.
constexpr int probeBusyTimeoutMs = 1000;

// The columns a version-2 table shares with the version-3 Mailings table.
const QString version2Columns = QStringLiteral(
    "Id, PageCount, Region, Color, Duplex, C4, CertifiedMail, PaymentForm, Selected, "
    "AddDateTime, SentDateTime, Production, ProductionVAT, Postage, PostageVAT");

// Keeps the progress display up for its lifetime, so that a failing migration
// also hides it and gives the main window back.
class ShownProgress {
public:
    ShownProgress(MigrationProgress& progress, const QString& text) : progress(progress) { progress.begin(text); }
    ~ShownProgress() { progress.end(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    MigrationProgress& progress;
};

// A file with Mailings but without Meta is a version-2 file; a file with neither is new.
void createMeta(Database& database, bool hasMailings) {
    Log::debug(R"(Die Datenbanktabelle "Meta" ist nicht vorhanden. Daher wird sie angelegt.)");
    database.execute(R"(CREATE TABLE "Meta" ("DatabaseVersion" NUMERIC NOT NULL))");
    if (hasMailings) {
        database.execute("INSERT INTO Meta (DatabaseVersion) VALUES (2)");
        Log::debug("Habe die Version der Datenbank in der Meta-Tabelle als 2 angegeben");
    } else {
        database.execute("INSERT INTO Meta (DatabaseVersion) VALUES (3)");
    }
}

void createVersion3Tables(Database& database) {
    for (const TableDefinition& table : version3Tables) {
        Log::debug(QStringLiteral(R"(Lege die Datenbanktabelle "%1" neu an)").arg(table.name));
        database.execute(table.createStatement);
    }
}

// Version 2 kept the letter in Mailings; version 3 moves it into Content. The old
// table is renamed, the new tables are created and the rows copied across.
void migrateToVersion3(Database& database, qint64 version, MigrationProgress& progress) {
    Log::debug(QStringLiteral("Die Datenbankformatversionsnummer lautet %1. Starte daher die "
                              "Migration auf Version 3.")
                   .arg(version));
    ShownProgress shown(progress, QStringLiteral("Aktualisiere die Datenbank"));

    // The version is an integer, so the table name built from it cannot carry SQL.
    const QString oldTable = QStringLiteral("Mailings_v%1").arg(version);
    Log::debug(QStringLiteral(R"(Nenne die Datenbanktabelle "Mailings" zu "%1" um)").arg(oldTable));
    database.execute("ALTER TABLE Mailings RENAME TO " + oldTable);
    progress.setValue(10);

    createVersion3Tables(database);

    Log::debug("Kopiere die Inhalte der umbenannten alten Tabelle in die neue Mailings-Tabelle");
    database.execute(QStringLiteral("INSERT INTO Mailings (%1) SELECT %1 FROM %2").arg(version2Columns, oldTable));
    progress.setValue(60);

    Log::debug(R"(Importiere die Briefinhalte aus der Spalte "Data" in die Tabelle "Content")");
    progress.setText(QStringLiteral("Importiere alte Sendungen"));
    progress.setValue(80);
    database.execute("INSERT INTO Content (Mailing, Recipient, Text, Data) Select Id, Recipient, Text, Data FROM " +
                     oldTable);

    Log::debug(QStringLiteral(R"(Lösche die umbenannte alte Mailings-Tabelle "%1")").arg(oldTable));
    database.execute("DROP TABLE " + oldTable);

    Log::debug("Erhöhe die Datenbankformatversionsnummer in der Meta-Tabelle");
    database.execute("UPDATE Meta SET DatabaseVersion = 3");
    Log::debug(
        "Die Datenbankmigration ist abgeschlossen. Führe einen Commit der "
        "Datenbanktransaktion aus.");
}

// Version 4 put a column before the register's column 13, so a register sorted by
// column 13 is now sorted by 14. A failure here does not stop the migration.
std::optional<int> moveSortColumn(const QString& iniPath) {
    try {
        if (profile::readInt(iniPath, "settings", "sortcolumn", 14) != 13) return std::nullopt;
        profile::writeInt(iniPath, "settings", "sortcolumn", 14);
        return 14;
    } catch (const std::exception&) {
        Log::debug("Der ini-Wert sortcolumn konnte nicht von 13 zu 14 verändert werden");
        return std::nullopt;
    }
}

std::optional<int> migrateToVersion4(Database& database, qint64 version, const QString& iniPath) {
    Log::debug(QStringLiteral("Die Datenbankformatversionsnummer lautet %1. Starte daher die "
                              R"(Migration auf Version 4 (Hinzufügen der Spalte "CostCentre").)")
                   .arg(version));
    database.execute(R"(ALTER TABLE Mailings ADD COLUMN "CostCentre" TEXT)");
    database.execute("UPDATE Meta SET DatabaseVersion = 4");
    return moveSortColumn(iniPath);
}

void migrateToVersion5(Database& database, qint64 version) {
    Log::debug(QStringLiteral("Die Datenbankformatversionsnummer lautet %1. Starte daher die "
                              "Migration auf Version 5 (Hinzufügen der Spalten "
                              R"("ProcessDateTime" und "CanceledDateTime").)")
                   .arg(version));
    database.execute(R"(ALTER TABLE Mailings ADD COLUMN "ProcessDateTime" DATETIME)");
    database.execute(R"(ALTER TABLE Mailings ADD COLUMN "CanceledDateTime" DATETIME)");
    database.execute("UPDATE Meta SET DatabaseVersion = 5");
}

// Version 6 adds the journal of the splitting runs (SplitJournal.h): the marks
// of mailings whose run has not finished, and the files a run owes deletion.
void migrateToVersion6(Database& database, qint64 version) {
    Log::debug(QStringLiteral("Die Datenbankformatversionsnummer lautet %1. Starte daher die "
                              "Migration auf Version 6 (Hinzufügen der Tabellen "
                              R"("UnfinishedMailings" und "OwedDeletions").)")
                   .arg(version));
    database.execute(R"(CREATE TABLE "UnfinishedMailings" ("Mailing" INTEGER PRIMARY KEY NOT NULL, )"
                     R"(FOREIGN KEY (Mailing) REFERENCES Mailings (Id) ON DELETE CASCADE))");
    database.execute(R"(CREATE TABLE "OwedDeletions" ("Path" TEXT PRIMARY KEY NOT NULL))");
    database.execute("UPDATE Meta SET DatabaseVersion = 6");
}

// Version 7 marks the mailings whose recipient text recognition read from a
// picture of the page.
void migrateToVersion7(Database& database, qint64 version) {
    Log::debug(QStringLiteral("Die Datenbankformatversionsnummer lautet %1. Starte daher die "
                              R"(Migration auf Version 7 (Hinzufügen der Spalte "RecipientRecognised").)")
                   .arg(version));
    database.execute(R"(ALTER TABLE Mailings ADD COLUMN "RecipientRecognised" INTEGER NOT NULL DEFAULT 0)");
    database.execute("UPDATE Meta SET DatabaseVersion = 7");
}

QString newerFileMessage(qint64 version) {
    return QStringLiteral(
               "Die Datenbankdatei main.db wurde von einer neueren Version dieser Software angelegt "
               "(Datenbankversion %1; diese Version kennt nur Datenbankversionen bis %2) und kann daher nicht "
               "verwendet werden. Die Datei bleibt unverändert. Bitte installieren Sie die aktuelle Version der "
               "Software.")
        .arg(version)
        .arg(currentDatabaseVersion);
}

// Version 8 keeps the letter's PDF bytes apart from what the register reads:
// the recipient moves into Mailings, the letter text into LetterText, and
// Content keeps only the PDF. The old Content table stays under the name
// Content_v7 until every letter has moved out of it (moveLetterContent), in
// steps of their own after this transaction; the version says 8 from here on,
// so a client that knows only version 7 does not use the half-moved file.
void migrateToVersion8(Database& database, qint64 version) {
    Log::debug(QStringLiteral("Die Datenbankformatversionsnummer lautet %1. Starte daher die "
                              R"(Migration auf Version 8 (Trennung der Brief-PDFs von Empfänger und Brieftext).)")
                   .arg(version));
    database.execute(R"(ALTER TABLE Mailings ADD COLUMN "Recipient" TEXT)");
    database.execute(QStringLiteral("ALTER TABLE Content RENAME TO ") + movingContentTable);
    database.execute(contentTable.createStatement);
    database.execute(letterTextTable.createStatement);
    for (const char* index : version8Indexes) database.execute(index);
    database.execute("UPDATE Meta SET DatabaseVersion = 8");
}

// Every step tests the version read at the start, so one run can go from 2 to 8.
std::optional<int> runMigrationSteps(Database& database, const QString& iniPath, MigrationProgress& progress) {
    const bool hasMailings =
        database.queryValue(R"(SELECT 1 FROM sqlite_master WHERE type = "table" AND name = "Mailings")") == 1;
    if (database.queryValue(R"(SELECT 1 FROM sqlite_master WHERE type = "table" AND name = "Meta")") != 1)
        createMeta(database, hasMailings);
    const qint64 version = database.queryValue("SELECT DatabaseVersion FROM Meta");
    if (version > currentDatabaseVersion) throw DatabaseTooNew(newerFileMessage(version).toStdString());

    if (version < 3)
        migrateToVersion3(database, version, progress);
    else if (!hasMailings)
        createVersion3Tables(database);

    std::optional<int> sortColumn;
    if (version < 4) sortColumn = migrateToVersion4(database, version, iniPath);
    if (version < 5) migrateToVersion5(database, version);
    if (version < 6) migrateToVersion6(database, version);
    if (version < 7) migrateToVersion7(database, version);
    if (version < 8) migrateToVersion8(database, version);
    return sortColumn;
}

// A commit then appends to the log beside the file (main.db-wal) and syncs only
// that, instead of writing a rollback journal, syncing it, its folder and the
// file and deleting it again: one sync per transaction instead of four, which
// the upload pays for every letter it records. The mode stays with the file.
// Changing it needs the file to itself for a moment; while another connection
// reads or writes, the file keeps its rollback journal until a later start.
void useWriteAheadLog(Database& database) {
    database.setBusyTimeout(probeBusyTimeoutMs);
    const auto restoreTimeout = qScopeGuard([&] { database.setBusyTimeout(Database::busyTimeoutMs()); });
    try {
        const QueryResult mode = database.query("PRAGMA journal_mode = WAL");
        if (mode.eof() || mode.columnText(0) != QStringLiteral("wal"))
            Log::debug(QStringLiteral("Die Datenbankdatei behält ihr Rollback-Journal (journal_mode %1)")
                           .arg(mode.eof() ? QString() : mode.columnText(0)));
    } catch (const DatabaseError& error) {
        Log::debug(QStringLiteral("Die Datenbankdatei behält ihr Rollback-Journal: %1").arg(error.what()));
    }
}

bool hasTable(Database& database, const char* name) {
    database.addTextParameter(":Name", QString::fromLatin1(name));
    return database.queryValue("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Name") == 1;
}

// Letters moved per transaction: a few megabytes of PDFs, so that a kill loses
// little work and the write-ahead log stays small.
constexpr int lettersPerStep = 500;

// Moves the letters of the version-7 Content table, a step of letters per
// transaction in the order of their ids, into Content, LetterText and the
// recipient column of Mailings, and drops the old table in the step that
// finds it empty. A killed program leaves each letter either moved or still
// in the old table, and the next start goes on from there; a second program
// migrating the same file at the same time takes its turns between the steps.
// The gauge follows the ids, which walks no table, however large.
void moveLetterContent(Database& database, MigrationProgress& progress) {
    if (!hasTable(database, movingContentTable)) return;
    const QString from = QString::fromLatin1(movingContentTable);
    Log::debug("Verschiebe die Brief-PDFs in die Tabelle \"Content\"");
    // A new file has no letters to move: nothing to show.
    std::optional<ShownProgress> shown;
    if (database.queryValue("SELECT EXISTS (SELECT 1 FROM " + from + ")") == 1)
        shown.emplace(progress, QStringLiteral("Aktualisiere die Datenbank"));
    const qint64 lastId = database.queryValue("SELECT MAX(Mailing) FROM " + from);
    const qint64 firstId = database.queryValue(
        "SELECT MIN(Mailing) FROM (SELECT Mailing FROM Content UNION ALL "
        "SELECT Mailing FROM " +
        from + ")");
    for (bool finished = false; !finished;) {
        qint64 stepEnd = 0;  // the id of the last letter this step moves
        inTransaction(database, [&] {
            if (!hasTable(database, movingContentTable)) {
                finished = true;
                return;
            }
            if (database.queryValue("SELECT EXISTS (SELECT 1 FROM " + from + ")") == 0) {
                database.execute("DROP TABLE " + from);
                finished = true;
                return;
            }
            stepEnd = database.queryValue(
                QStringLiteral("SELECT MAX(Mailing) FROM (SELECT Mailing FROM %1 ORDER BY Mailing LIMIT %2)")
                    .arg(from)
                    .arg(lettersPerStep));
            const QString statements[] = {
                QStringLiteral("UPDATE Mailings SET Recipient = (SELECT Recipient FROM %1 WHERE %1.Mailing = "
                               "Mailings.Id) WHERE Id IN (SELECT Mailing FROM %1 WHERE Mailing <= :Last)"),
                QStringLiteral("INSERT INTO LetterText (Mailing, Text) SELECT Mailing, Text FROM %1 WHERE Mailing <= "
                               ":Last"),
                QStringLiteral("INSERT INTO Content (Mailing, Data) SELECT Mailing, Data FROM %1 WHERE Mailing <= "
                               ":Last"),
                QStringLiteral("DELETE FROM %1 WHERE Mailing <= :Last"),
            };
            for (const QString& statement : statements) {
                database.addIntegerParameter(":Last", stepEnd);
                database.execute(statement.arg(from));
            }
        });
        if (!finished)
            progress.setValue(int(100 * (stepEnd - firstId + 1) / std::max<qint64>(lastId - firstId + 1, 1)));
    }
    Log::debug("Die Brief-PDFs wurden verschoben");
}

// Never throws: the caller must see the migration's own error, and a failed
// ROLLBACK means SQLite has already ended the transaction.
void rollBackMigration(Database& database) noexcept {
    Log::debug("Führe ein Rollback der Datenbankmigrationstransaktion aus");
    try {
        database.rollback();
    } catch (const DatabaseError&) {
    }
}

}  // namespace

void prepareDatabaseFile(Database& database) {
    database.setBusyTimeout(probeBusyTimeoutMs);
    const auto restoreTimeout = qScopeGuard([&] { database.setBusyTimeout(Database::busyTimeoutMs()); });
    try {
        // Asked only when not set: the request writes, which would wait for a
        // program that is writing the file at that moment.
        if (database.queryValue("PRAGMA auto_vacuum") != 2) database.execute("PRAGMA auto_vacuum(2)");
        // The pragma alone may not touch the file; reading the schema always does.
        database.queryValue("SELECT count(*) FROM sqlite_master");
    } catch (const DatabaseError& error) {
        throw DatabaseUnavailable(error.what());
    }
}

std::optional<int> migrateSchema(Database& database, const QString& iniPath, MigrationProgress& progress) {
    Log::debug("Starte Transaktion vor Migration der Datenbank");
    database.begin();
    std::optional<int> sortColumn;
    try {
        sortColumn = runMigrationSteps(database, iniPath, progress);
        Log::debug("Commite die Datenbankmigrationstransaktion");
        database.commit();
    } catch (...) {
        rollBackMigration(database);
        throw;
    }
    useWriteAheadLog(database);
    moveLetterContent(database, progress);
    return sortColumn;
}
