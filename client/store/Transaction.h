#pragma once

#include <QString>

#include <functional>

class Database;

// Runs work inside one transaction, or inside the named savepoint when a name
// is given: all or nothing. A failure is rolled back and thrown on; a failing
// rollback (SQLite may have rolled back by itself) is not reported again.
void inTransaction(Database& database, const std::function<void()>& work, const QString& name = {});
