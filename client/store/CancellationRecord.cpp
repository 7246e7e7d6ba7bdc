/*
 * Stamps a single mailing with its cancellation time through one parameterised UPDATE; an id that
 * matches no row changes nothing and raises no error.
 */
#include "client/store/CancellationRecord.h"

#include "client/store/StoredDateTime.h"

void recordCancellation(Database& database, qint64 id, const QDateTime& when) {
    database.addTextParameter(":CanceledDateTime", StoredDateTime::text(when));
    database.addIntegerParameter(":Id", id);
    database.execute(
        QStringLiteral(R"(UPDATE "Mailings" SET "CanceledDateTime" = :CanceledDateTime WHERE "Id" = :Id)"));
}
