/*
 * Runs one DELETE per id inside a single inTransaction call, so a failure part-way does not leave
 * only some of the mailings deleted.
 */
#include "client/store/MailingDeletion.h"

#include "client/store/Database.h"
#include "client/store/Transaction.h"

void deleteMailings(Database& database, const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    inTransaction(
        database,
        [&] {
            for (const qint64 id : ids) {
                database.addIntegerParameter(":Id", id);
                database.execute(R"(DELETE FROM "Mailings" WHERE "Id" = :Id)");
            }
        },
        QStringLiteral("DeleteMailings"));
}
