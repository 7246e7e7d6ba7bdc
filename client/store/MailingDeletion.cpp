#include "client/store/MailingDeletion.h"

#include "client/store/Database.h"

void deleteMailings(Database& database, const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    database.begin();
    try {
        for (const qint64 id : ids) {
            database.addIntegerParameter(":Id", id);
            database.execute(R"(DELETE FROM "Mailings" WHERE "Id" = :Id)");
        }
        database.commit();
    } catch (const DatabaseError&) {
        try {
            database.rollback();
        } catch (const DatabaseError&) {
        }
        throw;
    }
}
