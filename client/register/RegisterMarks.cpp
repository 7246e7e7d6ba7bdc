/*
 * Both functions write only the Selected column of Mailings. Rows already held in memory keep
 * their old mark until the caller updates or reloads them.
 */
#include "client/register/RegisterMarks.h"

#include "client/register/StoreFailure.h"
#include "client/store/Database.h"
#include "client/store/Transaction.h"

Outcome markAllMailings(Database& database, const QList<qint32>& mailingIds, bool marked) {
    // One statement for all rows.
    return storeChange([&] {
        inTransaction(
            database,
            [&] {
                database.addIntegerParameter(":Value", marked ? 1 : 0);
                // The ids travel as one JSON list that json_each unpacks, so the statement text is
                // the same for any number of mailings.
                database.addIdListParameter(":Ids", mailingIds);
                database.execute(
                    QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Value WHERE \"Id\" IN "
                                   "(SELECT value FROM json_each(:Ids))"));
            },
            QStringLiteral("ChangeOptionOfAllMailings"));
    });
}

Outcome toggleMailingMark(Database& database, const RegisterRow& row) {
    return storeChange([&] {
        // The new value is the opposite of the mark in the passed row; the stored mark is not read
        // first.
        database.addIntegerParameter(":Selected", row.selected ? 0 : 1);
        database.addIntegerParameter(":Id", row.id);
        database.execute(QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Selected WHERE \"Id\" = :Id"));
    });
}
