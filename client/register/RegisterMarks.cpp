#include "client/register/RegisterMarks.h"

#include "client/store/Database.h"

void markAllMailings(Database& database, const QList<qint32>& mailingIds, bool marked) {
    const QString transaction = QStringLiteral("ChangeOptionOfAllMailings");
    const QString statement = QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Value WHERE \"Id\" = :Id");
    database.begin(transaction);
    try {
        for (const qint32 id : mailingIds) {
            database.addIntegerParameter(":Id", id);
            database.addIntegerParameter(":Value", marked ? 1 : 0);
            database.execute(statement);
        }
        database.commit(transaction);
    } catch (...) {
        database.clearParameters();
        // SQLite may have rolled the whole transaction back itself; nothing is left to undo then.
        try {
            database.rollback(transaction);
            database.commit(transaction);
        } catch (const DatabaseError&) {
        }
        throw;
    }
}

void toggleMailingMark(Database& database, const RegisterRow& row) {
    database.addIntegerParameter(":Selected", row.selected ? 0 : 1);
    database.addIntegerParameter(":Id", row.id);
    database.execute(QStringLiteral("Update \"Mailings\" SET \"Selected\" = :Selected WHERE \"Id\" = :Id"));
}
