#include "client/register/RegisterTransaction.h"

#include "client/store/Database.h"

void inRegisterTransaction(Database& database, const QString& name, const std::function<void()>& work) {
    database.begin(name);
    try {
        work();
        database.commit(name);
    } catch (...) {
        database.clearParameters();
        // SQLite may have rolled the whole transaction back itself; nothing is left to undo then.
        try {
            database.rollback(name);
            database.commit(name);
        } catch (const DatabaseError&) {
        }
        throw;
    }
}
