/*
 * Each call opens its own connection, asks SQLite for the length of the free list and, unless it
 * is zero, has one batch of pages cut off the file. Exceptions derived from std::exception end in
 * the log, so the caller only has the result to go by.
 */
#include "client/store/IncrementalVacuum.h"

#include "client/base/Log.h"
#include "client/store/Database.h"

namespace {

void logFailure(const std::exception& error) {
    Log::error(QStringLiteral("Während des incremental vacuumings wurde die Exception \"%1\" ausgelöst")
                   .arg(QString::fromUtf8(error.what())));
}

}  // namespace

bool incrementalVacuumStep(const QString& databasePath) {
    bool freePagesFound = false;
    try {
        Database database(databasePath);
        if (database.queryValue("PRAGMA freelist_count") == 0) {
            Log::debug(
                "Da die Freelist der Datenbankdatei leer ist, wurde der Incremental-Vacuum-Timer deaktiviert, bis das "
                "nächste Delete-SQL-Statement ausgeführt wird");
            return false;
        }
        freePagesFound = true;
        Log::debug("Verschiebe 10 MB der Freelist an das Ende der Datenbankdatei und kürze sie entsprechend ein");
        // SQLite frees the pages while the statement is stepped, so the empty loop must run to the
        // end.
        for (QueryResult step = database.query(QStringLiteral("PRAGMA incremental_vacuum(%1)").arg(vacuumStepPages));
             !step.eof(); step.next()) {
        }
    } catch (const std::exception& error) {
        logFailure(error);
    }
    return freePagesFound;
}
