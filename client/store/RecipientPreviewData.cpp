/*
 * Fetches the two option values and the letter in one joined query, so a mailing without a Content
 * row gives nothing, just like an unknown id.
 */
#include "client/store/RecipientPreviewData.h"

std::optional<RecipientPreviewData> readRecipientPreviewData(Database& database, qint64 id) {
    database.addIntegerParameter(":Id", id);
    const QueryResult row = database.query(
        QStringLiteral("Select Region, CertifiedMail, Content.Data FROM Mailings JOIN Content ON Content.Mailing = "
                       "Mailings.Id WHERE Mailings.Id = :Id LIMIT 1"));
    if (row.eof()) return std::nullopt;
    return RecipientPreviewData{int(row.columnInt64(0)), int(row.columnInt64(1)), row.columnBlob(2)};
}
