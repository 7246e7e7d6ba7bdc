#include "client/register/CollectionQueries.h"

#include "client/base/Localisation.h"
#include "client/register/RecipientDisplay.h"
#include "client/register/RegisterSearch.h"
#include "client/store/Database.h"

namespace {

// `index` names the index the query walks, or is empty.
QString combinableLetters(const RegisterSearch& search, const QString& index = {}) {
    return QStringLiteral(" FROM Mailings") + index + registerSearchJoin(search, QStringLiteral("Mailings")) +
           QStringLiteral(
               " WHERE SentDateTime IS NULL AND Collection IS NULL"
               " AND AddDateTime BETWEEN :RegisterSearchFromDate AND :RegisterSearchToDate"
               " AND Mailings.Id NOT IN (SELECT Mailing FROM UnfinishedMailings)") +
           registerSearchCondition(search);
}

// The recipients with more than one combinable letter, grouped in the order
// of the index of combinable recipients instead of sorting all unsent letters
// (the planner would rather look up the letters outside collections).
QString recipientQuery(const RegisterSearch& search) {
    return QStringLiteral("SELECT Mailings.Recipient, COUNT(Mailings.Recipient) AS RecipientCount") +
           combinableLetters(search, QStringLiteral(" INDEXED BY CombinableRecipients")) +
           QStringLiteral(" GROUP BY Recipient HAVING RecipientCount > 1");
}

CollectionGroup readLetters(Database& database, const QString& condition) {
    QueryResult row =
        database.query(QStringLiteral("SELECT Id, Mailings.Recipient, PageCount, Region, Duplex, C4, AddDateTime") +
                       condition + QStringLiteral(" ORDER BY AddDateTime ASC"));
    CollectionGroup letters;
    for (; !row.eof(); row.next()) {
        CollectionLetter letter;
        letter.id = qint32(row.columnInt64(0));
        letter.recipient = shortenedRecipient(row.columnText(1));
        letter.pageCount = qint32(row.columnInt64(2));
        letter.region = qint32(row.columnInt64(3));
        letter.duplex = row.columnInt64(4) == 1;
        letter.c4 = row.columnInt64(5) == 1;
        letter.added = row.columnText(6);
        letters << letter;
    }
    return letters;
}

}  // namespace

int countCombinableRecipients(Database& database, const RegisterSearch& search) {
    bindRegisterSearch(database, search);
    // The grouped query yields one row per recipient; counting its rows gives recipients, not
    // letters.
    return int(database.queryValue(QStringLiteral("SELECT COUNT(*) FROM (") + recipientQuery(search) + ')'));
}

QStringList combinableRecipients(Database& database, const RegisterSearch& search) {
    bindRegisterSearch(database, search);
    // Each recipient counts with its earliest letter; a bare AddDateTime would
    // take the date of any one of them.
    QueryResult row = database.query(recipientQuery(search) + QStringLiteral(" ORDER BY MIN(AddDateTime) ASC"));
    QStringList recipients;
    for (; !row.eof(); row.next()) recipients << row.columnText(0);
    return recipients;
}

CollectionGroup lettersOfRecipient(Database& database, const RegisterSearch& search, const QString& recipient) {
    bindRegisterSearch(database, search);
    database.addTextParameter(":Recipient", recipient);
    return readLetters(database, combinableLetters(search) + QStringLiteral(" AND Mailings.Recipient = :Recipient"));
}

CollectionGroup lettersWithIds(Database& database, const RegisterSearch& search, const QList<qint32>& ids) {
    // Without ids the list in IN would be empty, and no letter could match.
    if (ids.isEmpty()) return {};
    bindRegisterSearch(database, search);
    // One parameter per id; the parameter names come from the count, never from an id.
    QStringList parameters;
    for (const qint32 id : ids) {
        parameters << QStringLiteral(":Id%1").arg(parameters.size() + 1);
        database.addIntegerParameter(parameters.last(), id);
    }
    // An id whose letter has been sent, collected or lies outside the search drops out, so the
    // group can be shorter than `ids`, even below the two letters combineGroup demands.
    return readLetters(database,
                       combinableLetters(search) +
                           QStringLiteral(" AND Mailings.Id IN (%1)").arg(parameters.join(QStringLiteral(", "))));
}

QString noCombinableRecipientsNotice() {
    return Localisation::text("client_text_no_save_postage") + QStringLiteral("\r\n\r\n") +
           Localisation::text("client_text_combine_manually_1") + QStringLiteral("\r\n") +
           Localisation::text("client_text_combine_manually_2");
}
