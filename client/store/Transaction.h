#pragma once

#include <QString>

#include <functional>

class Database;

// Runs work inside one transaction, or inside the named savepoint when a name
// is given: all or nothing. A failure is rolled back and thrown on; a failing
// rollback (SQLite may have rolled back by itself) is not reported again.
void inTransaction(Database& database, const std::function<void()>& work, const QString& name = {});

// Like inTransaction, but the transaction takes the file's write lock at its
// start ("BEGIN IMMEDIATE", waiting out another connection's writes within the
// busy time-out), so that what the work reads stays as stored until it
// commits: a change computed from those reads overwrites nothing that another
// program wrote in between. The named savepoint, when given, lies inside it.
// Not inside another transaction.
void inWriteTransaction(Database& database, const std::function<void()>& work, const QString& name = {});
