#include "client/register/RegisterMarks.h"

#include "client/store/Database.h"
#include "client/store/Transaction.h"

void markAllMailings(Database& database, const QList<qint32>& mailingIds, bool marked) {
    inTransaction(
        database,
        [&] {
            for (const qint32 id : mailingIds) {
                database.addIntegerParameter(":Id", id);
                database.addIntegerParameter(":Value", marked ? 1 : 0);
                database.execute(QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Value WHERE \"Id\" = :Id"));
            }
        },
        QStringLiteral("ChangeOptionOfAllMailings"));
}

void toggleMailingMark(Database& database, const RegisterRow& row) {
    database.addIntegerParameter(":Selected", row.selected ? 0 : 1);
    database.addIntegerParameter(":Id", row.id);
    database.execute(QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Selected WHERE \"Id\" = :Id"));
}
