/*
 * Stores one letter as a row in Mailings, with its text in LetterText, its PDF in Content and a
 * row for each placeholder. AddToDb opens a savepoint, has insertMailing run the inserts and then
 * releases it; an exception on the way rolls everything back and becomes the return value 0.
 * Values travel through the connection's parameter queue, which each execute empties, so they are
 * queued again before every statement. The Mailings insert has to come first, because its row id
 * links the other rows.
 */
#include "client/store/AddToDb.h"

#include "client/base/Log.h"
#include "client/store/LetterLimits.h"
#include "client/store/ProcessDateMarker.h"
#include "client/store/StoredDateTime.h"

#include <algorithm>

namespace {

// Begin, rollback and commit must all use this one name. It is joined to the SQL text unquoted, so
// it has to stay a plain identifier.
const QString savepoint = QStringLiteral("AddToDb");
const QString markerDateFormat = QStringLiteral("yyyy-MM-dd");

// Removes blanks and control characters (everything up to U+0020) from both ends.
QString trimmed(const QString& text) {
    // Example: blank, CR, LF, "A B", LF has 7 characters; first stops at 3 and end at 6, so mid(3,
    // 3) gives "A B". For text of blanks only, first reaches end and the result is empty.
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] <= u' ') ++first;
    while (end > first && text[end - 1] <= u' ') --end;
    return text.mid(first, end - first);
}

// The stored earliest processing date the letter's marker asks for; empty when
// the text has no marker or its date does not exist.
QString processDate(const QString& text, const QDate& latest, const QDate& today) {
    // Text in any other form parses to an invalid date, so the letter is stored without a
    // processing date instead of failing.
    const QDate date = QDate::fromString(ReadProcessDateMarker(text), markerDateFormat);
    if (!date.isValid()) return {};
    // With latest 30 days after today, a marker for today gives the zero date, one 10 days ahead
    // is kept and one 45 days ahead becomes day 30.
    if (date <= today) return StoredDateTime::text(StoredDateTime::zeroDate);
    return StoredDateTime::text(std::min(date, latest));
}

void insertPlaceholders(Database& database, qint64 id, const UnmodifiedPlaceholders& placeholders) {
    Log::debug(QStringLiteral("Prüfe ob Placeholder in die Datenbanktabelle eingefügt werden sollen"));
    if (placeholders.isEmpty()) return;
    Log::debug(QStringLiteral("Es sollen %1 Placeholder gespeichert werden").arg(placeholders.size()));
    for (const UnmodifiedPlaceholder& placeholder : placeholders) {
        Log::debug(QStringLiteral("Füge einen Placeholder-Eintrag (Typ: %1; Mode: %2, Position: %3) "
                                  "zur Sendung %4 in die Datenbank ein")
                       .arg(placeholder.type)
                       .arg(placeholder.mode)
                       .arg(placeholder.position)
                       .arg(id));
        database.addIntegerParameter(":Mailing", id);
        database.addIntegerParameter(":Position", placeholder.position);
        database.addIntegerParameter(":Type", placeholder.type);
        database.addIntegerParameter(":Mode", placeholder.mode);
        database.execute(
            QStringLiteral("INSERT INTO Placeholder(Mailing, Position, Type, Mode) "
                           "VALUES (:Mailing, :Position, :Type, :Mode)"));
        // A count other than 1 is only logged and the loop goes on, whereas an exception from
        // execute leaves the loop and makes AddToDb undo the whole letter.
        if (database.changes() != 1)
            Log::error(QStringLiteral("Ein Placeholder zur Sendung %1 konnte nicht in die Datenbank "
                                      "eingefügt werden")
                           .arg(id));
    }
}

// The statements of AddToDb inside its savepoint; -1 when the mailing row was not made.
qint64 insertMailing(Database& database, const NewMailing& mailing, const QDate& latestProcessDate,
                     const QDate& today) {
    const MailingOptions& options = mailing.options;
    // A letter too thick to go abroad goes inland; one too thick for C4 in the standard envelope.
    const int sheets = letterLimits::sheets(mailing.pageCount, options.duplex == 1);
    database.addIntegerParameter(":PageCount", mailing.pageCount);
    database.addIntegerParameter(":Region", sheets > letterLimits::maxSheetsAbroad ? region::inland : options.region);
    // NULL has to be queued explicitly here, since addTextParameter would bind an empty string as
    // empty text.
    if (mailing.costCentre.isEmpty())
        database.addNullParameter(":CostCentre");
    else
        database.addTextParameter(":CostCentre", mailing.costCentre);
    database.addIntegerParameter(":Color", options.color);
    database.addIntegerParameter(":Duplex", mailing.pageCount < 2 ? 0 : options.duplex);
    // The condition groups as (c4 != 0 && sheets within the limit) ? 1 : 0, so any non-zero option
    // is stored as 1.
    database.addIntegerParameter(":C4", options.c4 != 0 && sheets <= letterLimits::maxSheetsInC4 ? 1 : 0);
    database.addIntegerParameter(":CertifiedMail", options.certifiedMail);
    database.addIntegerParameter(":PaymentForm", options.paymentForm);
    const QDateTime addTime = mailing.addTime.isValid() ? mailing.addTime : QDateTime::currentDateTime();
    database.addTextParameter(":AddDateTime", StoredDateTime::text(addTime));
    // Left unbound, SentDateTime stays NULL.
    if (mailing.sentTime.isValid()) database.addTextParameter(":SentDateTime", StoredDateTime::text(mailing.sentTime));
    database.addDoubleParameter(":Production", mailing.prices.production);
    database.addDoubleParameter(":ProductionVAT", mailing.prices.productionVat);
    database.addDoubleParameter(":Postage", mailing.prices.postage);
    database.addDoubleParameter(":PostageVAT", mailing.prices.postageVat);
    database.addTextParameter(":PaperName", mailing.paperName);
    const QString earliest = processDate(mailing.text, latestProcessDate, today);
    // Without a marker the name stays unbound and the column becomes NULL, which differs from the
    // zero date stored for a marker that is already due.
    if (!earliest.isEmpty()) database.addTextParameter(":ProcessDateTime", earliest);
    database.addIntegerParameter(":RecipientRecognised", mailing.recipientRecognised ? 1 : 0);
    database.addTextParameter(":Recipient", trimmed(mailing.recipient));
    // The subquery on Paper yields NULL when no row has the name, and the highest id when several
    // do, so the insert works in either case.
    database.execute(
        QStringLiteral("INSERT INTO Mailings(PageCount, CostCentre, Region, Color, Duplex, C4, CertifiedMail, "
                       "PaymentForm, Selected, AddDateTime, SentDateTime, Production, ProductionVAT, Postage, "
                       "PostageVAT, Paper, ProcessDateTime, RecipientRecognised, Recipient) VALUES (:PageCount, "
                       ":CostCentre, :Region, :Color, :Duplex, :C4, :CertifiedMail, :PaymentForm, 1, :AddDateTime, "
                       ":SentDateTime, :Production, :ProductionVAT, :Postage, :PostageVAT, "
                       "(SELECT MAX(Id) FROM Paper WHERE name = :PaperName), :ProcessDateTime, :RecipientRecognised, "
                       ":Recipient)"));
    if (database.changes() != 1) return -1;

    // Read before the next insert, because SQLite's last row id moves on with inserts into other
    // tables too.
    const qint64 id = database.lastInsertId();
    Log::debug(QStringLiteral("Die Sendung mit der Datenbank-ID %1 wurde der Datenbank hinzugefügt").arg(id));
    database.addIntegerParameter(":Mailing", id);
    database.addTextParameter(":Text", trimmed(mailing.text));
    database.execute(QStringLiteral("INSERT INTO LetterText(Mailing, Text) VALUES (:Mailing, :Text)"));
    database.addIntegerParameter(":Mailing", id);
    database.addBlobParameter(":Data", mailing.pdf);
    database.execute(QStringLiteral("INSERT INTO Content(Mailing, Data) VALUES (:Mailing, :Data)"));
    insertPlaceholders(database, id, mailing.placeholders);
    return id;
}

// Undoes and ends the savepoint after a failure. Either step may fail when SQLite
// has already rolled back the whole transaction itself; nothing is left to undo then.
void abandonSavepoint(Database& database) {
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it is
        // what ends it. Without that the connection would stay in a transaction.
        database.rollback(savepoint);
        database.commit(savepoint);
    } catch (const DatabaseError&) {
    }
}

}  // namespace

qint64 AddToDb(Database& database, const NewMailing& mailing, const QDate& latestProcessDate,
               const std::function<void(const QString&)>& showNotice, const QDate& today) {
    qint64 id = 0;
    try {
        database.begin(savepoint);
        id = insertMailing(database, mailing, latestProcessDate, today);
        database.commit(savepoint);
    } catch (const std::exception& error) {
        // The id may already be set when the release itself fails; it is reset so that the caller
        // does not get the id of a row that was rolled back.
        id = 0;
        // An exception between queueing and execute leaves values behind, which the next statement
        // on this connection would otherwise bind wherever a name matches.
        database.clearParameters();
        abandonSavepoint(database);
        Log::error(QStringLiteral("In AddToDb() ist folgender Fehler aufgetreten: \"%1\"")
                       .arg(QString::fromUtf8(error.what())));
    }
    // Shown after the savepoint is released, so that no lock is held while the user reads it.
    if (id == -1)
        showNotice(
            QStringLiteral("Die Sendung konnte nicht in die Datenbank eingetragen werden. "
                           "Bitte wenden Sie sich an den Support."));
    return id;
}
