/*
 * Clears cost centres against the list stored in the ini file. It passes the path of main.db, not
 * the open connection, so openRegister() need not have run.
 */
#include "client/operations/UndefinedCostCentres.h"

#include "client/base/Log.h"
#include "client/operations/Installation.h"
#include "client/store/CostCentreCleanup.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

std::optional<qint64> dropUndefinedCostCentres(Installation& installation) {
    const QString stored = profile::readString(installation.folders().velmoraIni(), "userdata", "costcentre");
    try {
        // The fixed entry keeps the list from being empty when nothing is stored.
        return clearUndefinedCostCentres(installation.folders().mainDb(),
                                         QStringList{"Kostenstellen-Bezeichnung"} + costcentres::fromStoredValue(stored));
    } catch (const std::exception& error) {
        Log::error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}
