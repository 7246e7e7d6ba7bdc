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

// The write-ahead log SQLite keeps beside a database file.
inline QString writeAheadLogOf(const QString& path) { return path + QStringLiteral("-wal"); }
