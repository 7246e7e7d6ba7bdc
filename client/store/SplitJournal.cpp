/*
 * Keeps the database side of a splitting run, and the files the run leaves for deletion, in step.
 * Each letter is stored together with a row in UnfinishedMailings; ending the run either clears
 * those rows or deletes the mailings they point to, and lists files in OwedDeletions in the same
 * transaction. Files are removed from the disk only afterwards, working from that committed list.
 */
#include "client/store/SplitJournal.h"

#include "client/store/Database.h"
#include "client/store/Transaction.h"
#include "platform/FileLock.h"

#include <QFile>

namespace {

// Opens no transaction itself, so the paths commit or vanish with the caller's other changes. Path
// is the primary key; OR IGNORE lets a file already listed by oweDeletion be listed again by
// finishRun.
void listOwedFiles(Database& database, const QStringList& paths) {
    for (const QString& path : paths) {
        database.addTextParameter(":Path", path);
        database.execute(R"(INSERT OR IGNORE INTO "OwedDeletions" ("Path") VALUES (:Path))");
    }
}

}  // namespace

QString splitRunLockPath(const QString& databasePath) { return databasePath + "-split.lock"; }

qint64 addUnfinishedMailing(Database& database, const NewMailing& mailing, const QDate& latestProcessDate,
                            const std::function<void(const QString&)>& showNotice) {
    const QString savepoint = QStringLiteral("UnfinishedMailing");
    database.begin(savepoint);
    try {
        const qint64 id = AddToDb(database, mailing, latestProcessDate, showNotice);
        // Throwing here sends a refused letter through the same rollback as an SQL error.
        if (id <= 0) throw DatabaseError("the mailing was not stored");
        database.addIntegerParameter(":Mailing", id);
        database.execute(R"(INSERT INTO "UnfinishedMailings" ("Mailing") VALUES (:Mailing))");
        database.commit(savepoint);
        return id;
    } catch (const DatabaseError& error) {
        database.clearParameters();
        // Either step fails when SQLite has already rolled the transaction back itself.
        try {
            database.rollback(savepoint);
            // ROLLBACK TO undoes the work but leaves the savepoint open; this releases it.
            database.commit(savepoint);
        } catch (const DatabaseError&) {
        }
        throw;
    }
}

void deferLetterSyncs(Database& database) {
    if (database.query("PRAGMA journal_mode").columnText(0) == QStringLiteral("wal"))
        database.execute("PRAGMA synchronous = NORMAL");
}

void oweDeletion(Database& database, const QString& path) {
    inTransaction(database, [&] { listOwedFiles(database, {path}); });
}

void finishRun(Database& database, const QStringList& consumedFiles) {
    // Stands before the transaction because SQLite does not change the synchronous setting inside
    // one.
    database.execute("PRAGMA synchronous = FULL");
    inTransaction(database, [&] {
        database.execute(R"(DELETE FROM "UnfinishedMailings")");
        listOwedFiles(database, consumedFiles);
    });
}

void abandonRun(Database& database, const QStringList& filesToDelete) {
    inTransaction(database, [&] {
        // Deleting a mailing takes its content, placeholders and mark with it.
        database.execute(R"(DELETE FROM "Mailings" WHERE "Id" IN (SELECT "Mailing" FROM "UnfinishedMailings"))");
        listOwedFiles(database, filesToDelete);
    });
}

void deleteOwedFiles(Database& database) {
    QStringList paths;
    // The paths are collected first, so that no row is deleted while this query still reads the
    // table.
    for (QueryResult row = database.query(R"(SELECT "Path" FROM "OwedDeletions")"); !row.eof(); row.next())
        paths << row.columnText(0);
    // The file goes before its row: after a crash between the two, the row is still there and the
    // next call clears it.
    for (const QString& path : paths) {
        // A file that is already gone counts as deleted; one that stays stays listed.
        if (!QFile::remove(path) && QFile::exists(path)) continue;
        database.addTextParameter(":Path", path);
        database.execute(R"(DELETE FROM "OwedDeletions" WHERE "Path" = :Path)");
    }
}

void recoverInterruptedRun(Database& database, const QString& databasePath) {
    // Tried without waiting, and before the marks are read, since a live run's unfinished mailings
    // look just like those of a crashed one.
    platform::FileLock lock(splitRunLockPath(databasePath));
    if (!lock.tryLock()) return;
    // Nothing left behind, nothing written: an open beside a program that is
    // writing main.db at that moment does not wait for it.
    if (database.queryValue(R"(SELECT EXISTS (SELECT 1 FROM "UnfinishedMailings"))") != 0) abandonRun(database, {});
    deleteOwedFiles(database);
}
