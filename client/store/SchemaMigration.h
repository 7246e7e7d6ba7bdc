#pragma once

#include "client/store/Database.h"
#include "client/store/MigrationProgress.h"

#include <QString>

#include <optional>

// Bringing main.db up to date once per process, at the first activation:
//   Database database(path);
//   prepareDatabaseFile(database);      // DatabaseUnavailable: notice, end the process
//   <start the incremental vacuum timer>
//   migrateSchema(database, iniPath, progress);

// The first use of a freshly opened main database file: asks for incremental
// auto-vacuum (effective only on a file without tables) and reads the schema, so
// that a file that is not a database, or one another process holds locked, shows
// up here. Waits only briefly for a lock instead of the busy time-out,
// which it restores afterwards. Throws DatabaseUnavailable; writes nothing to the
// file in that case.
void prepareDatabaseFile(Database& database);

// Brings the schema from any earlier version (or an empty file) to the current one
// in a single transaction, logging each step to the debug log; shows progress
// while old mailings are copied from a version-2 file. After that transaction
// the letters of a file older than version 8 move their PDFs apart from their
// recipient and text, a few hundred per transaction with the progress shown, so
// that a program killed meanwhile goes on at its next start without loss. A
// file of a later version than this program's is refused with DatabaseTooNew,
// untouched. The version-4 step also
// moves the register's sort column in iniPath ([settings] sortcolumn) from 13 to
// 14; the new column is returned so the caller makes it the current one.
// On any error the transaction is rolled back, leaving the file as it was, and
// the error is rethrown. After the commit the file keeps its transactions in a
// write-ahead log, which makes a commit cost one sync of the disk and lets
// readers and the writer go on beside each other; a file another connection is
// using at that moment keeps its rollback journal until a later start.
std::optional<int> migrateSchema(Database& database, const QString& iniPath, MigrationProgress& progress);
