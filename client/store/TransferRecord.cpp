/*
 * Writes the transfer time and the four prices of a mailing in one UPDATE, so a row does not end
 * up with one but not the other. An id without a row changes nothing and raises no error here.
 */
#include "client/store/TransferRecord.h"

#include "client/base/Log.h"
#include "client/store/StoredDateTime.h"

void recordTransfer(Database& database, qint64 id, const MailingPrices& prices) {
    Log::debug(QStringLiteral("Speichere das \"Übertragen am\"-Datum und die Preise der Sendung %1").arg(id));
    database.addIntegerParameter(":Id", id);
    database.addDoubleParameter(":Production", prices.production);
    database.addDoubleParameter(":ProductionVAT", prices.productionVat);
    database.addDoubleParameter(":Postage", prices.postage);
    database.addDoubleParameter(":PostageVAT", prices.postageVat);
    // sqlNow is spliced in as SQL because a bound parameter would store the expression's text
    // instead of its value.
    database.execute(QStringLiteral(R"(UPDATE "Mailings" SET "SentDateTime" = )") +
                     QLatin1String(StoredDateTime::sqlNow) +
                     QStringLiteral(R"(, "Production" = :Production, "ProductionVAT" = :ProductionVAT, )"
                                    R"(Postage = :Postage, PostageVAT = :PostageVAT WHERE "Id" = :Id)"));
}
