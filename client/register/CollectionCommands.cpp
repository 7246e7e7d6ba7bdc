/*
 * Joins single letters into one collection under one envelope, and splits checked collections into
 * single letters again. For combining, the members are placed first, then the head's stored
 * options are read, the envelope is chosen from the page total, and the head is written last. The
 * steps share one transaction, and a thrown Refusal or database error ends it and comes back as
 * the failure text. Separating collects the ids of the checked collections, asks for confirmation
 * and clears their letters in one transaction of its own.
 */
#include "client/register/CollectionCommands.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/StoreFailure.h"
#include "client/store/Database.h"
#include "client/store/LetterLimits.h"
#include "client/store/MailingTypes.h"
#include "client/store/Transaction.h"

namespace CollectionCommands {
namespace {

// A combination that must not be written; thrown inside the savepoint so that
// it rolls back.
struct Refusal {
    // Returned by combineGroup as the outcome's failure, so it must be wording fit for the user.
    QString text;
};

QString lettersChangedMeanwhile() {
    return QStringLiteral(
        "Die Zusammenfassung kann nicht durchgeführt werden, da mindestens eine der Sendungen inzwischen "
        "übertragen, gelöscht oder anderweitig zusammengefasst wurde.");
}

// The UPDATE statements carry their preconditions in the WHERE clause, so a letter sent, deleted
// or combined meanwhile shows up here as zero changed rows. Throwing also undoes the members
// placed before it.
void requireOneChangedRow(Database& database) {
    if (database.changes() != 1) throw Refusal{lettersChangedMeanwhile()};
}

// Writes the letter's place in the collection; the head's row also takes the
// envelope options. A head that is in a collection already (another program
// combined it meanwhile) takes no members: its own would hold their places.
void placeLetter(Database& database, qint32 collectionId, int index, qint32 id) {
    database.addIntegerParameter(":CollectionId", collectionId);
    database.addIntegerParameter(":CurrentCollectionIndex", index);
    database.addIntegerParameter(":CurrentId", id);
    database.execute(
        QStringLiteral("UPDATE Mailings SET Collection = :CollectionId, CollectionIndex = :CurrentCollectionIndex "
                       "WHERE Id = :CurrentId AND SentDateTime IS NULL AND Collection IS NULL AND NOT EXISTS "
                       "(SELECT 1 FROM Mailings WHERE Id = :CollectionId AND Collection IS NOT NULL)"));
    // Zero rows can mean that the letter itself is no longer free or that the head already belongs
    // to a collection; both end in the same notice.
    requireOneChangedRow(database);
}

// The head's options as stored now: another program may have changed them
// since the group was read. Read once the first member is placed, so that the
// savepoint holds the write lock and nothing changes them until it ends.
void takeStoredHeadOptions(Database& database, CollectionGroup& group) {
    // A reference into the caller's group: the assignments below replace the values read earlier,
    // and the page count made afterwards uses them.
    CollectionLetter& head = group.first();
    database.addIntegerParameter(":Id", head.id);
    const QueryResult stored = database.query(QStringLiteral(
        "SELECT Region, Duplex, C4 FROM Mailings WHERE Id = :Id AND SentDateTime IS NULL AND Collection IS NULL"));
    // No row means that the head was sent, deleted or put into a collection since the group was
    // read.
    if (stored.eof()) throw Refusal{lettersChangedMeanwhile()};
    head.region = qint32(stored.columnInt64(0));
    head.duplex = stored.columnInt64(1) == 1;
    head.c4 = stored.columnInt64(2) == 1;
}

// Writes the head's own id as its collection, together with the chosen print mode and envelope. It
// must follow every placeLetter call, because those refuse a head whose Collection is already set.
void placeHead(Database& database, const CombineOutcome& envelope) {
    database.addIntegerParameter(":Duplex", envelope.duplex ? 1 : 0);
    database.addIntegerParameter(":C4", envelope.c4 ? 1 : 0);
    database.addIntegerParameter(":CollectionId", envelope.collectionId);
    database.addIntegerParameter(":CurrentCollectionIndex", 1);
    database.addIntegerParameter(":CurrentId", envelope.collectionId);
    database.execute(
        QStringLiteral("UPDATE Mailings SET Duplex = :Duplex, C4 = :C4, Collection = :CollectionId, "
                       "CollectionIndex = :CurrentCollectionIndex WHERE Id = :CurrentId AND SentDateTime IS NULL "
                       "AND Collection IS NULL"));
    requireOneChangedRow(database);
}

// Chooses print mode and envelope for `total` pages, starting from the head's; refuses what no envelope holds.
void chooseEnvelope(CombineOutcome& envelope, int total, bool toAbroad) {
    // References into the outcome: what is set here is both written by placeHead and reported to
    // the caller.
    bool& duplex = envelope.duplex;
    bool& c4 = envelope.c4;
    if (toAbroad) {
        if (total > letterLimits::maxPagesAbroad)
            throw Refusal{
                QStringLiteral("Die Zusammenfassung kann leider nicht durchgeführt werden, da die resultierende "
                               "Auslandssendung zu umfangreich wäre, um sie per Brief zu versenden.\r\nDas Maximum "
                               "liegt bei 380 Seiten auf 190 beidseitig bedruckten Papierbögen. Die resultierende "
                               "Sendung würde %1 Seiten umfassen und wäre dadurch selbst bei beidseitigem Druck zu "
                               "umfangreich.")
                    .arg(total)};
        // One-sided in the long envelope: 100 pages move to C4 and stay one-sided, 200 pages move
        // to C4 and become two-sided.
        if (!duplex && !c4 && total > letterLimits::maxSheetsInLongEnvelope) {
            c4 = true;
            duplex = total > letterLimits::maxSheetsAbroad;
        }
        // Covers a head that was C4 from the start, which the step above passes over: 200
        // one-sided pages become two-sided.
        if (!duplex && c4 && total > letterLimits::maxSheetsAbroad) duplex = true;
        // A two-sided head keeps the long envelope at 12 pages but needs C4 at 20.
        if (duplex && !c4 && total > letterLimits::maxTwoSidedPagesInLongEnvelope) c4 = true;
        return;
    }
    if (total > letterLimits::maxPages)
        throw Refusal{
            Localisation::text("client_error_combine_size_1") +
            QStringLiteral("\r\nDas Maximum liegt bei 12000 Seiten auf 6000 beidseitig bedruckten Papierbögen. Die "
                           "resultierende Sendung würde %1 Seiten umfassen und wäre dadurch selbst bei beidseitigem "
                           "Druck zu umfangreich.")
                .arg(total)};
    // Up to 8 pages the head's own envelope stays. The print mode plays no part here, so 12
    // two-sided pages also go in C4.
    if (total > letterLimits::maxSheetsInLongEnvelope && total <= letterLimits::maxSheetsInC4) c4 = true;
    // Takes C4 away even when the head had it: 500 pages leave with c4 false and the print mode
    // unchanged, 7000 pages also become two-sided.
    if (total > letterLimits::maxSheetsInC4) c4 = false;
    if (total > letterLimits::maxSheets) duplex = true;
}

CommandOutcome refused(QString notice) { return {false, std::move(notice)}; }

}  // namespace

// Collections are counted before the number of rows, so one checked collection on its own gets the
// advice to separate it, not the request to mark two letters.
QString manualCombinationRefusal(const QList<RegisterRow>& checkedRows) {
    qsizetype collections = 0;
    for (const RegisterRow& row : checkedRows)
        if (row.isCollection) ++collections;
    if (collections == 1)
        return QStringLiteral(
            "Unter den ausgewählten Sendungen befindet sich auch eine bereits zusammengefasste Sendung.\r\n\r\n"
            "Bitte trennen Sie diese zusammengefasste Sendung, um ihren Inhalt für eine andere Zusammenfassung "
            "nutzen zu können.");
    if (collections > 1)
        return QStringLiteral(
                   "Unter den ausgewählten Sendungen befinden sich auch %1 bereits zusammengefasste Sendungen.\r\n\r\n"
                   "Bitte trennen Sie diese zusammengefassten Sendungen, um ihren Inhalt für eine andere "
                   "Zusammenfassung nutzen zu können.")
            .arg(collections);
    // combineGroup passes an empty list to obtain exactly this text for a group that is too small.
    if (checkedRows.size() < 2)
        return QStringLiteral(
            "Bitte markieren Sie zuvor mindestens zwei Sendungen. Setzen Sie hierzu jeweils den Checkhaken in der "
            "Spalte auf der linken Seite.");
    return {};
}

CombineOutcome combineGroup(Database& database, const CollectionGroup& group) {
    // A collection of one letter would be a single mailing under another name.
    if (group.size() < 2) return {false, manualCombinationRefusal({})};
    // A working copy, since the head's options are overwritten with the stored ones while the
    // caller's group stays as it is.
    CollectionGroup letters = group;
    // Must stay a reference: takeStoredHeadOptions changes this element of `letters`, and the
    // lines after it read the new values through `head`.
    const CollectionLetter& head = letters.first();
    // Starts as a success but is returned only after the transaction has ended without an
    // exception; the failure paths build a fresh outcome with no collection id.
    CombineOutcome envelope{true, {}, head.id};
    Log::debug(QStringLiteral("Starte eine Implode-Transaktion"));
    try {
        inTransaction(
            database,
            [&] {
                // Positions count from 1 and the head has 1, so letters with the ids 7, 4, 9 give
                // 4 the position 2 and 9 the position 3; placeHead then gives 7 the position 1.
                for (int index = 2; index <= letters.size(); ++index)
                    placeLetter(database, head.id, index, letters[index - 1].id);
                // Has to come before the page count, because the head's print mode decides whether
                // blank pages are added, and before placeHead, because its query finds only a head
                // without a collection.
                takeStoredHeadOptions(database, letters);
                envelope.duplex = head.duplex;
                envelope.c4 = head.c4;
                chooseEnvelope(envelope, collectionPages(letters).total(), head.region == region::abroad);
                placeHead(database, envelope);
            },
            QStringLiteral("Implode"));
    } catch (const Refusal& refusal) {
        Log::debug(QStringLiteral("Führe ein Rollback der Implode-Transaktion aus"));
        return {false, refusal.text};
    } catch (const DatabaseError& error) {
        Log::debug(QStringLiteral("Führe ein Rollback der Implode-Transaktion aus"));
        return {false, unsavedChange(error).message()};
    }
    Log::debug(QStringLiteral("Die Implode-Transaktion wurde commitet"));
    return envelope;
}

// Checked single letters are passed over without a notice as long as at least one collection is
// checked.
CommandOutcome separateCollections(Database& database, const QList<RegisterRow>& checkedRows,
                                   const std::function<bool(const QString& question)>& confirm) {
    QList<qint32> collections;
    for (const RegisterRow& row : checkedRows)
        if (row.isCollection) collections << row.id;
    if (collections.isEmpty())
        return refused(QStringLiteral(
            "Derzeit sind keine zusammengefassten Sendungen ausgewählt.\r\n\r\nBitte wählen Sie mindestens eine "
            "zusammengefasste Sendung aus, die Sie wieder trennen möchten.\r\nSetzen Sie hierzu den Checkhaken in "
            "der Spalte auf der linken Seite."));
    const QString question =
        collections.size() == 1
            ? QStringLiteral("Soll die ausgewählte zusammengefasste Sendung wirklich getrennt werden?")
            : QStringLiteral("Sollen die %1 ausgewählten zusammengefassten Sendungen wirklich getrennt werden?")
                  .arg(collections.size());
    // Declining leaves the database untouched and gives a default outcome without a notice of its
    // own.
    if (!confirm(question)) return {};
    return guardedCommand([&] {
        Log::debug(QStringLiteral("Starte die Transaktion \"SeparateCollections\""));
        inTransaction(
            database,
            [&] {
                // All collections share one transaction, so an error at the third also restores
                // the first two.
                for (const qint32 id : collections) {
                    database.addIntegerParameter(":CollectionId", id);
                    // One statement frees the head and all members, as each carries the
                    // collection's id. The CASE matters for a head of one page, which combining
                    // may have switched to two-sided printing.
                    database.execute(QStringLiteral(
                        "UPDATE Mailings SET Collection = null, CollectionIndex = null, Duplex = (CASE WHEN "
                        "PageCount = 1 THEN 0 ELSE Duplex END) WHERE Collection = :CollectionId"));
                }
            },
            QStringLiteral("SeparateCollections"));
        Log::debug(QStringLiteral("Habe die Transaktion \"SeparateCollections\" commitet"));
        return CommandOutcome{true, {}};
    });
}

QString combinedNotice() { return QStringLiteral("Die Briefe wurden erfolgreich zusammengeführt."); }

}  // namespace CollectionCommands
