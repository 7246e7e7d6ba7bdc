/*
 * Fetches both PDF parts of one stationery set with a single query and logs which of them are
 * stored. An unknown id and a set with two NULL columns give the same result, told apart only in
 * the log.
 */
#include "client/store/StationeryParts.h"

#include "client/base/Log.h"

StationeryParts readStationeryParts(Database& database, int paperId) {
    Log::debug(QStringLiteral("Hole die Bestandteile des Briefpapiersatzes %1, falls sie vorhanden sind").arg(paperId));
    database.addIntegerParameter(":PaperId", paperId);
    const QueryResult row = database.query(QStringLiteral("Select PageOne, OtherPages FROM Paper WHERE Id = :PaperId"));
    StationeryParts parts;
    if (row.eof()) {
        Log::debug(QStringLiteral("Die Abfrage des Briefpapiersatzes hat ein leeres Ergebnis zurückgeliefert"));
        return parts;
    }
    // NULL is tested before the blob is read, so a missing part stays nullopt instead of turning
    // into an empty byte array.
    if (row.isNull(0)) {
        Log::debug(QStringLiteral("Das Briefpapier für die erste Seite ist nicht hinterlegt"));
    } else {
        parts.firstPage = row.columnBlob(0);
        Log::debug(QStringLiteral("Das Briefpapier für die erste Seite ist vorhanden und wurde ausgelesen"));
    }
    if (row.isNull(1)) {
        Log::debug(QStringLiteral("Das Briefpapier für alle Folgeseiten ist nicht hinterlegt"));
    } else {
        parts.otherPages = row.columnBlob(1);
        Log::debug(QStringLiteral("Das Briefpapier für alle Folgeseiten ist vorhanden und wurde ausgelesen"));
    }
    return parts;
}
