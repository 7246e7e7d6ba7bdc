#include "client/register/RegisterMarks.h"

#include "client/register/StoreFailure.h"
#include "client/store/Database.h"
#include "client/store/Transaction.h"

Outcome markAllMailings(Database& database, const QList<qint32>& mailingIds, bool marked) {
    // One statement for all rows: the ids travel as one bound JSON array, never as statement text.
    QStringList ids;
    ids.reserve(mailingIds.size());
    for (const qint32 id : mailingIds) ids << QString::number(id);
    return storeChange([&] {
        inTransaction(
            database,
            [&] {
                database.addIntegerParameter(":Value", marked ? 1 : 0);
                database.addTextParameter(":Ids", u'[' + ids.join(u',') + u']');
                database.execute(
                    QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Value WHERE \"Id\" IN "
                                   "(SELECT value FROM json_each(:Ids))"));
            },
            QStringLiteral("ChangeOptionOfAllMailings"));
    });
}

Outcome toggleMailingMark(Database& database, const RegisterRow& row) {
    return storeChange([&] {
        database.addIntegerParameter(":Selected", row.selected ? 0 : 1);
        database.addIntegerParameter(":Id", row.id);
        database.execute(QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Selected WHERE \"Id\" = :Id"));
    });
}
