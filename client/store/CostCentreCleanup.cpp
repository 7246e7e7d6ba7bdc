/*
 * Clears outdated cost centres with one UPDATE whose NOT IN list is built from the names still
 * defined.
 */
#include "client/store/CostCentreCleanup.h"

#include "client/base/Log.h"
#include "client/store/Database.h"

qint64 clearUndefinedCostCentres(const QString& databasePath, const QStringList& costCentreList) {
    Log::debug(QStringLiteral("Setze alle CostCentre-Spalten auf NULL, die nicht existierende Werte beinhalten"));
    Database database(databasePath);
    // One parameter per name; the parameter names come from the count, never from a name.
    QStringList parameters;
    // mid(1) drops the heading and gives an empty list when there is nothing behind it.
    for (const QString& name : costCentreList.mid(1)) {
        if (name.isEmpty()) continue;
        parameters << QStringLiteral(":Name%1").arg(parameters.size() + 1);
        database.addTextParameter(parameters.last(), name);
    }
    // Two names give "NOT IN (:Name1, :Name2)". No names give "NOT IN ()", which SQLite accepts
    // and treats as true for every row.
    database.execute(QStringLiteral("UPDATE Mailings SET CostCentre = NULL WHERE SentDateTime IS NULL "
                                    "AND CostCentre IS NOT NULL AND CostCentre NOT IN (%1)")
                         .arg(parameters.join(QStringLiteral(", "))));
    return database.changes();
}
