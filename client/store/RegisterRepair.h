#pragma once

#include <QString>

// Repairs a damaged register file (see findRegisterDamage) in place, after
// the user agreed:
//  1. the file, and its write-ahead log when there is one, are copied beside
//     it as "main.db.damaged-<date>-<time>" (and "…-wal"), synced to the
//     disk, before anything else happens;
//  2. a write-ahead log that does not fit the sound file is taken away, and
//     the file stays as it is; otherwise every row SQLite can still read is
//     copied, table by table as the file's own schema describes them, into a
//     new file, which replaces the damaged one once it passes the integrity
//     check.
// Nothing is changed when the file shows no damage, or when any step fails
// (then the copies that were made stay).
struct RegisterRepair {
    enum class Result { NothingToRepair, Repaired, Failed };
    Result result = Result::Failed;
    QString keptCopy;         // the copy of the damaged file
    qint64 rowsCopied = 0;    // rows of every table in the repaired file
    int unreadableParts = 0;  // places where rows could not be read and were skipped
    QString error;            // when Failed: what went wrong
};

RegisterRepair repairRegisterFile(const QString& path);
