/*
 * Both functions run the caller's work between begin and commit, and on any exception undo it and
 * rethrow the original error, even when the rollback itself fails.
 */
#include "client/store/Transaction.h"

#include "client/store/Database.h"

void inTransaction(Database& database, const std::function<void()>& work, const QString& name) {
    database.begin(name);
    try {
        work();
        database.commit(name);
    } catch (...) {
        database.clearParameters();
        try {
            database.rollback(name);
            // A savepoint stays open after ROLLBACK TO; releasing it ends it.
            if (!name.isEmpty()) database.commit(name);
        } catch (const DatabaseError&) {
        }
        throw;
    }
}

// IMMEDIATE takes the write lock before work reads anything, so no other connection can write
// between its reads and its writes. A name adds a savepoint nested inside.
void inWriteTransaction(Database& database, const std::function<void()>& work, const QString& name) {
    database.begin({}, QStringLiteral("IMMEDIATE"));
    try {
        if (name.isEmpty())
            work();
        else
            inTransaction(database, work, name);
        database.commit();
    } catch (...) {
        database.clearParameters();
        try {
            database.rollback();
        } catch (const DatabaseError&) {
        }
        throw;
    }
}
