/*
 * Writes the "Selected" flag of mailings, either for a list in one transaction or for a single
 * row.
 */
#include "client/register/RegisterMarks.h"

#include "client/register/StoreFailure.h"
#include "client/store/Database.h"
#include "client/store/Transaction.h"

Outcome markAllMailings(Database& database, const QList<qint32>& mailingIds, bool marked) {
    return storeChange([&] {
        inTransaction(
            database,
            [&] {
                // Both parameters are bound again before each statement. An empty list executes no
                // update.
                for (const qint32 id : mailingIds) {
                    database.addIntegerParameter(":Id", id);
                    database.addIntegerParameter(":Value", marked ? 1 : 0);
                    database.execute(
                        QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Value WHERE \"Id\" = :Id"));
                }
            },
            QStringLiteral("ChangeOptionOfAllMailings"));
    });
}

Outcome toggleMailingMark(Database& database, const RegisterRow& row) {
    return storeChange([&] {
        // The new value is the opposite of the flag in the loaded row, not of the one in the
        // database, so a second call with the same row writes the same value again.
        database.addIntegerParameter(":Selected", row.selected ? 0 : 1);
        database.addIntegerParameter(":Id", row.id);
        database.execute(QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Selected WHERE \"Id\" = :Id"));
    });
}
