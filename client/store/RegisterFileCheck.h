#pragma once

#include <QString>

#include <optional>

// What makes a register file unusable although it is there: found by reading
// the file alone, before any connection writes to it.
struct RegisterDamage {
    enum class Kind {
        NotADatabase,  // the file does not begin as an SQLite database
        Damaged,       // SQLite finds pages or rows it cannot read, or that contradict each other
        ForeignLog,    // the file alone is sound; its write-ahead log beside it does not fit it
    };
    Kind kind = Kind::Damaged;
    QString finding;  // SQLite's first finding, in its words
};

// Checks the file read-only with SQLite's integrity check, through its
// write-ahead log when one lies beside it and, when that shows damage, once
// more without the log. Nothing is written to the file or its log: the
// connection never copies the log back. A missing file, one that another
// process holds locked at the moment, or one with the rollback journal of a
// cut-short transaction beside it shows no damage here.
std::optional<RegisterDamage> findRegisterDamage(const QString& path);

// Whether the file must be checked before it is opened. The whole check reads
// every page, seconds on a register of a million letters, so a file is taken
// as sound without it when it is exactly as this program left it at its last
// close (its size, change time and file number kept by rememberClosedRegister),
// or when another program has it open now (that program looked at it when it
// opened it). A log or journal beside a file nobody holds open, a file changed
// or replaced behind the program's back, and a file it never closed are checked.
bool registerNeedsCheck(const QString& path);

// Keeps the state of a file the program has just closed for good, when no log
// or journal is left beside it; nothing is kept otherwise (a failed write only
// costs a check at the next opening).
void rememberClosedRegister(const QString& path);

// The write-ahead log SQLite keeps beside a database file.
inline QString writeAheadLogOf(const QString& path) { return path + QStringLiteral("-wal"); }
