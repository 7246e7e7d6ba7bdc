#include "client/register/OptionCommands.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/RegisterLoad.h"
#include "client/register/StoreFailure.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"
#include "client/store/LetterLimits.h"
#include "client/store/MailingTypes.h"
#include "client/store/StationeryStore.h"
#include "client/store/StoredDateTime.h"
#include "client/store/Transaction.h"

#include <QHash>
#include <QSet>

#include <array>
#include <functional>
#include <map>

namespace OptionCommands {
namespace {

// The count follows from the print mode the row has now, so a check for a mode it is about to get
// has to compare pages instead.
int sheets(const RegisterRow& row) { return letterLimits::sheets(row.pageCount, row.duplex); }

// Options change only while a mailing is unsent: another process may have
// transferred it since the register was loaded.
void update(Database& database, const QString& assignments, qint32 id) {
    // Callers bind the parameters of their assignments first; this adds :Id and runs the
    // statement. A mailing sent meanwhile matches no row, which raises no error: the command still
    // reports written and the register reloads.
    database.addIntegerParameter(":Id", id);
    database.execute("Update \"Mailings\" SET " + assignments + " WHERE \"Id\" = :Id AND \"SentDateTime\" IS NULL");
}

// The column name becomes statement text because SQL cannot bind identifiers; callers pass
// literals from this file. The value itself is bound.
void updateInteger(Database& database, const char* column, int value, qint32 id) {
    database.addIntegerParameter(":Value", value);
    update(database, QStringLiteral("\"%1\" = :Value").arg(QLatin1String(column)), id);
}

CommandOutcome written(QString notice = {}) { return {true, std::move(notice)}; }
CommandOutcome refused(QString notice) { return {false, std::move(notice)}; }

// The shown rows as the ready-to-send page lists them now: those sent,
// deleted or put into another collection since the register was loaded are
// gone. The options the rules read are looked up for all rows with one plain
// query; only the rows whose options differ from the shown ones are read
// again whole (their page count grows and shrinks with the print mode), so a
// bulk change of many rows costs one lean pass more. A collection whose
// letters changed without a change of its head's options keeps its shown
// page count.
class StoredRows {
public:
    StoredRows(Database& database, const QList<RegisterRow>& shownRows) {
        // Few rows are looked up by their ids; for many, one pass over the
        // table is quicker than as many lookups.
        QString lookup;
        if (shownRows.size() <= 1000) {
            QList<qint32> ids;
            for (const RegisterRow& row : shownRows) ids << row.id;
            database.addIdListParameter(":Ids", ids);
            lookup = QStringLiteral(" AND Id IN (SELECT value FROM json_each(:Ids))");
        }
        QueryResult stored = database.query(
            QStringLiteral("SELECT Id, Region, Duplex, C4, CertifiedMail, Collection IS NOT NULL FROM Mailings WHERE "
                           "SentDateTime IS NULL AND IFNULL(CollectionIndex, 1) <= 1") +
            lookup);
        QHash<qint32, Options> options;
        options.reserve(shownRows.size());
        for (; !stored.eof(); stored.next())
            options.insert(qint32(stored.columnInt64(0)),
                           {stored.columnInt64(1), stored.columnInt64(2), stored.columnInt64(3), stored.columnInt64(4),
                            stored.columnInt64(5)});
        QList<qint32> changed;
        for (const RegisterRow& row : shownRows) {
            const auto found = options.constFind(row.id);
            if (found == options.constEnd())
                gone.insert(row.id);
            else if (*found != Options{row.region, row.duplex, row.c4, row.certifiedMail, row.isCollection})
                changed << row.id;
        }
        if (changed.isEmpty()) return;
        const RegisterSearch everyDay{QDate(1, 1, 1), QDate(9999, 12, 31), {}};
        for (RegisterRow& row :
             loadRegisterRows(database, {RegisterPage::ReadyToSend, everyDay}, ServiceSettingsValues(), changed))
            reread.insert(row.id, std::move(row));
    }

    // The row the rules are to read for the shown one; null when it is gone.
    const RegisterRow* rowFor(const RegisterRow& shown) const {
        if (gone.contains(shown.id)) return nullptr;
        const auto found = reread.constFind(shown.id);
        return found != reread.constEnd() ? &*found : &shown;
    }

private:
    using Options = std::array<qint64, 5>;  // Region, Duplex, C4, CertifiedMail, in a collection
    QSet<qint32> gone;
    QHash<qint32, RegisterRow> reread;
};

// Runs a command whose rules read other options than the one the user
// changes (print mode, envelope, region, registered mail) on the row as
// stored, not as the register showed it: another program may have changed
// the mailing since the register was loaded, and a rule applied to the
// shown row would write back what that program replaced. The user's choice
// stays what the shown row asked for. The write lock is held from the read
// on, so nothing changes the row before the command ends. A mailing the page
// no longer lists is left alone (the reload shows why).
CommandOutcome onStoredRow(Database& database, const RegisterRow& shown,
                           const std::function<CommandOutcome(const RegisterRow&)>& command,
                           const QString& savepoint = {}) {
    return guardedCommand([&] {
        CommandOutcome outcome = written();
        inWriteTransaction(
            database,
            [&] {
                const StoredRows stored(database, {shown});
                if (const RegisterRow* row = stored.rowFor(shown)) outcome = command(*row);
            },
            savepoint);
        return outcome;
    });
}

// The names must match the columns of Mailings, as they are put between quotes into the statement.
// The switch has no default, so a compiler can warn when a new enumerator lacks its case; the
// empty string is reached only by a value outside the enumeration.
const char* columnName(BulkColumn column) {
    switch (column) {
        case BulkColumn::Region: return "Region";
        case BulkColumn::CertifiedMail: return "CertifiedMail";
        case BulkColumn::PaymentForm: return "PaymentForm";
        case BulkColumn::Color: return "Color";
        case BulkColumn::Duplex: return "Duplex";
        case BulkColumn::C4: return "C4";
    }
    return "";
}

// What the bulk change writes for the row instead of v: the corrected value,
// and for letters going abroad with drop-in registered mail the standard kind.
struct Correction {
    int value;
    // Set only by a change of Region; the caller then writes CertifiedMail in addition to the
    // column being changed.
    bool certifiedToStandard = false;
};

// Decides from the loaded row alone, without the database, so the results are known before the
// transaction starts. A row that cannot take v gets its old value or one its size allows, and is
// then written like the others.
Correction correctedForRow(const RegisterRow& row, BulkColumn column, int v) {
    const int pages = row.pageCount;
    const int rowSheets = sheets(row);
    switch (column) {
        case BulkColumn::CertifiedMail:
            // setCertifiedMail refuses this combination with a message; the bulk change falls back
            // to the standard kind instead.
            return {v == certifiedMail::dropIn && row.region == region::abroad ? certifiedMail::standard : v};
        case BulkColumn::Region:
            if (v != region::abroad) return {v};
            // Tested before the registered-mail step: a row with too many sheets for abroad keeps
            // its region, so its drop-in registered mail has to survive as well.
            if (rowSheets > letterLimits::maxSheetsAbroad) return {row.region};
            return {v, row.certifiedMail == certifiedMail::dropIn};
        case BulkColumn::Duplex:
            // A single page has no second side to print, so even v = 1 becomes 0.
            if (pages < 2) return {0};
            // One-sided printing takes a sheet per page, so pages are compared with sheet limits.
            // With the eight sheets the messages name for the long envelope, a 9-page letter
            // abroad without C4 stays two-sided (1), while one of 8 pages, or of 9 with C4 on,
            // takes 0. For the same 9-page letter writeDuplex keeps the requested mode and
            // switches C4 on.
            if (v == 0 && ((row.region == region::abroad && !row.c4 && pages > letterLimits::maxSheetsInLongEnvelope) ||
                           (row.region != region::abroad && pages > letterLimits::maxSheets)))
                return {1};
            return {v};
        case BulkColumn::C4:
            if (row.region == region::abroad)
                return {v == 0 && rowSheets > letterLimits::maxSheetsInLongEnvelope ? 1 : v};
            // Inland the C4 range has two ends: within it 0 becomes 1, above it 1 becomes 0
            // because the letter travels as a parcel (see toggleC4), and up to the long envelope's
            // limit v stands.
            if (v == 0 && rowSheets > letterLimits::maxSheetsInLongEnvelope && rowSheets <= letterLimits::maxSheetsInC4)
                return {1};
            if (v != 0 && rowSheets > letterLimits::maxSheetsInC4) return {0};
            return {v};
        case BulkColumn::PaymentForm:
        case BulkColumn::Color: return {v};
    }
    return {v};
}

// One statement for all mailings that get the same value.
void updateIntegerOfMailings(Database& database, const char* column, int value, const QList<qint32>& ids) {
    database.addIntegerParameter(":Value", value);
    database.addIdListParameter(":Ids", ids);
    database.execute(QStringLiteral("Update \"Mailings\" SET \"%1\" = :Value WHERE \"Id\" IN "
                                    "(SELECT value FROM json_each(:Ids)) AND \"SentDateTime\" IS NULL")
                         .arg(QLatin1String(column)));
}

void writeCostCentre(Database& database, qint32 id, const QString& name) {
    // The cost-centre settings reserve the word "Ohne", so storing NULL for it hides no defined
    // name.
    if (name.isEmpty() || name.compare(QStringLiteral("Ohne"), Qt::CaseInsensitive) == 0)
        database.addNullParameter(":CostCentre");
    else
        database.addTextParameter(":CostCentre", name);
    update(database, QStringLiteral("\"CostCentre\" = :CostCentre"), id);
}

void writeStationery(Database& database, qint32 id, std::optional<qint64> setId) {
    // The parameter is bound in both cases, as a number or as NULL, because the statement below
    // names it either way.
    setId ? database.addIntegerParameter(":PaperId", *setId) : database.addNullParameter(":PaperId");
    update(database, QStringLiteral("\"Paper\" = :PaperId"), id);
}

// Writes the stationery of the mailings and deletes the void copies no mailing
// uses any more, in one transaction.
CommandOutcome changeStationery(Database& database, const QList<qint32>& ids, const QString& entry,
                                const QString& transaction) {
    CommandOutcome outcome = written();
    // An exception passes through here to the caller's guardedCommand, so the outcome is returned
    // only after the transaction has succeeded.
    inTransaction(
        database,
        [&] {
            // Looked up once and inside the transaction, so all the mailings get the same copy.
            const std::optional<qint64> setId = StationeryStore::newestSetId(database, entry);
            for (const qint32 id : ids) writeStationery(database, id, setId);
            // Has to follow the updates: only then are the copies these mailings have just given
            // up unused. Run earlier, it would leave them behind.
            outcome.stationeryRemoved = StationeryStore::removeUnused(database) > 0;
        },
        transaction);
    return outcome;
}

void writeProcessDate(Database& database, qint32 mailingId, QDate date) {
    // An invalid date, such as a null QDate, stores NULL for "as soon as possible"; that statement
    // has no value to bind.
    if (date.isValid()) {
        database.addTextParameter(":ProcessDate", StoredDateTime::text(date));
        update(database, QStringLiteral("\"ProcessDateTime\" = :ProcessDate"), mailingId);
    } else {
        update(database, QStringLiteral("\"ProcessDateTime\" = NULL"), mailingId);
    }
}

// The print mode of the mailing, unless the service's limits refuse it; a
// letter that becomes one-sided and too thick for the long envelope goes in C4.
CommandOutcome writeDuplex(Database& database, const RegisterRow& row, bool duplex) {
    // The one-sided checks below use pages as sheets; sheets(row) would still count by the mode
    // the row is leaving.
    const int pages = row.pageCount;
    if (duplex && pages < 2) return refused(Localisation::text("client_error_duplex"));
    // The narrower limit abroad comes first, so a letter abroad of 7000 pages is told about 190
    // pages, not 6000.
    if (!duplex && row.region == region::abroad && pages > letterLimits::maxSheetsAbroad)
        return refused(
            QStringLiteral("Diese Auslandssendung kann nicht einseitig bedruckt verschickt werden, da sie mehr als "
                           "190 Seiten umfasst."));
    if (!duplex && pages > letterLimits::maxSheets)
        return refused(
            QStringLiteral("Diese Sendung kann nicht einseitig bedruckt verschickt werden, da sie mehr als 6000 "
                           "Seiten umfasst."));
    // A 9-page letter without C4 that becomes one-sided gets C4 and the notice; one of 8 pages
    // keeps the long envelope. Above the C4 limit nothing is switched on, since no C4 envelope
    // would hold the letter.
    const bool c4SwitchedOn =
        !duplex && pages > letterLimits::maxSheetsInLongEnvelope && pages <= letterLimits::maxSheetsInC4 && !row.c4;
    database.addIntegerParameter(":Duplex", duplex ? 1 : 0);
    // C4 that is already on stays on, also when the change to two-sided printing halves the
    // sheets. Both columns go in one statement, so the new print mode is not stored without the
    // envelope it needs.
    database.addIntegerParameter(":C4", row.c4 || c4SwitchedOn ? 1 : 0);
    update(database, QStringLiteral("\"Duplex\" = :Duplex, \"C4\" = :C4"), row.id);
    return written(c4SwitchedOn ? QStringLiteral("Der Versand in einem C4-Kuvert wurde automatisch aktiviert, weil "
                                                 "diese Sendung in Simplex mehr als acht Seiten umfasst.")
                                : QString());
}

// Writes every checked mailing in one transaction under the savepoint name.
CommandOutcome writeEachChecked(Database& database, const QList<RegisterRow>& checkedRows, const QString& savepoint,
                                const std::function<void(qint32 id)>& write) {
    // The transaction sits inside the guard: an exception first leaves inTransaction, which takes
    // back the rows written so far, and only then becomes the failed outcome. The other way round,
    // the guard would catch the error first and the transaction would end as if all had gone well.
    return guardedCommand([&] {
        inTransaction(
            database,
            [&] {
                for (const RegisterRow& row : checkedRows) write(row.id);
            },
            savepoint);
        return written();
    });
}

}  // namespace

CommandOutcome setRegion(Database& database, const RegisterRow& shown, bool toAbroad) {
    return onStoredRow(database, shown, [&](const RegisterRow& row) {
        if (!toAbroad) {
            updateInteger(database, "Region", region::inlandNamingGermany, row.id);
            return written();
        }
        if (sheets(row) > letterLimits::maxSheetsAbroad)
            return refused(
                QStringLiteral("Diese Sendung umfasst mehr als 190 Papierbögen und kann daher nicht ins Ausland "
                               "verschickt werden."));
        if (row.certifiedMail != certifiedMail::dropIn) {
            updateInteger(database, "Region", region::abroad, row.id);
            return written();
        }
        database.addIntegerParameter(":Region", region::abroad);
        database.addIntegerParameter(":CertifiedMail", certifiedMail::standard);
        update(database, QStringLiteral("\"Region\" = :Region, \"CertifiedMail\" = :CertifiedMail"), row.id);
        return written(Localisation::text("client_text_change_letterbox"));
    });
}

CommandOutcome setCertifiedMail(Database& database, const RegisterRow& shown, int variant) {
    return onStoredRow(database, shown, [&](const RegisterRow& row) {
        // The menu offers drop-in registered mail for inland mailings only.
        if (variant == certifiedMail::dropIn && row.region == region::abroad)
            return refused(QStringLiteral("Einwurf-Einschreiben sind für Auslandssendungen nicht möglich."));
        updateInteger(database, "CertifiedMail", variant, row.id);
        CommandOutcome outcome = written();
        outcome.registeredMailNotice = variant != 0;
        return outcome;
    });
}

CommandOutcome setPaymentForm(Database& database, const RegisterRow& row, int form) {
    return guardedCommand([&] {
        updateInteger(database, "PaymentForm", form, row.id);
        CommandOutcome outcome = written();
        outcome.paymentFormNotice = form != 0;
        return outcome;
    });
}

CommandOutcome setCostCentre(Database& database, const RegisterRow& row, const QString& name) {
    return guardedCommand([&] {
        writeCostCentre(database, row.id, name);
        return written();
    });
}

CommandOutcome setCostCentreOfCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows,
                                              const QString& name) {
    // An empty selection gets a message here, while the bulk commands for stationery and
    // processing date return a default outcome, which shows nothing and reloads nothing.
    if (checkedRows.isEmpty()) return refused(Localisation::text("client_text_check_letter"));
    return writeEachChecked(database, checkedRows, QStringLiteral("ChangeOptionOfAllCheckedMailings"),
                            [&](qint32 id) { writeCostCentre(database, id, name); });
}

CommandOutcome setStationery(Database& database, const RegisterRow& row, const QString& entry) {
    if (row.isCollection)
        return refused(QStringLiteral(
            "Diese Einstellung kann für zusammengefasste Sendungen nicht verändert werden.\n\nBitte trennen Sie "
            "diese zusammengefasste Sendung, ändern die Einstellung der enthaltenen Sendungen und fassen sie erneut "
            "zusammen."));
    // Even a single mailing needs the transaction, because the removal of unused copies follows
    // its update.
    return guardedCommand([&] { return changeStationery(database, {row.id}, entry, QStringLiteral("ChangePaper")); });
}

QString voidStationeryNotice(Database& database, const RegisterRow& row) {
    try {
        // A paper of 0 skips the query. This function returns text and not a CommandOutcome, so it
        // catches the database error itself instead of going through guardedCommand.
        if (row.paper == 0 || !StationeryStore::isVoid(database, row.paper)) return {};
    } catch (const DatabaseError& error) {
        // Without the warning the menu still opens; a change then tells its own failure.
        Log::error(QStringLiteral("Das Briefpapier der Sendung %1 konnte nicht gelesen werden: %2")
                       .arg(row.id)
                       .arg(QString::fromUtf8(error.what())));
        return {};
    }
    return QStringLiteral(
        "Bitte beachten Sie: Derzeit ist dieser Sendung ein Briefpapier zugeordnet, das bereits aus der "
        "Konfiguration dieser Software entfernt wurde\nund daher nur noch von bereits bestehenden Sendungen "
        "verwendet werden kann.\nFalls Sie ein anderes Briefpapier auswählen, können Sie danach nicht mehr zu dem "
        "aktuell eingestellten Briefpapiersatz zurückkehren.");
}

CommandOutcome setStationeryOfCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows,
                                              const QString& entry) {
    if (checkedRows.isEmpty()) return {};
    QList<qint32> ids;
    for (const RegisterRow& row : checkedRows) ids << row.id;
    return guardedCommand(
        [&] { return changeStationery(database, ids, entry, QStringLiteral("ChangePaperOfAllCheckedMailings")); });
}

CommandOutcome toggleColour(Database& database, const RegisterRow& row) {
    return guardedCommand([&] {
        // Flips the value the row was loaded with, so the result is the opposite of what the user
        // sees even if the stored value has changed since.
        updateInteger(database, "Color", row.color ? 0 : 1, row.id);
        return written();
    });
}

CommandOutcome toggleDuplex(Database& database, const RegisterRow& shown, const BlankPagesQuestion& askBlankPages) {
    const bool duplex = !shown.duplex;
    // Asked before the transaction begins: no lock is held while the user answers.
    std::optional<bool> blankPages;
    if (duplex && shown.numberOfActiveAndInactiveMergePlaceholder > 0 && askBlankPages)
        blankPages = askBlankPages(
            shown.isCollection
                ? QStringLiteral(
                      "Sie haben soeben beidseitigen Druck für diese Sammlung aktiviert.\r\nDiese Software fügt "
                      "bei Sammlungen immer automatisch Leerseiten ein, um zu gewährleisten, dass jede "
                      "enthaltende Sendung auf einem separaten Blatt Papier (statt möglicherweise auf der "
                      "Rückseite des letzten Blattes der vorherigen Sendung) beginnt.\r\n\r\nMindestens eine der "
                      "in dieser Sammlung enthaltenen Sendungen wurde von Ihnen aus mehreren Vorgängen "
                      "zusammengestellt.\r\nSollen auch hier automatisch an den nötigen Stellen Leerseiten "
                      "eingefügt werden, so dass jeder Bestandteil auf einem separaten Blatt Papier beginnt?")
                : QStringLiteral(
                      "Sie haben diese Sendung aus mehreren Vorgängen zusammengestellt und soeben beidseitigen "
                      "Druck aktiviert.\r\nSollen automatisch an den nötigen Stellen Leerseiten eingefügt werden, "
                      "so dass jeder Bestandteil auf einem separaten Blatt Papier (statt möglicherweise auf der "
                      "Rückseite des vorherigen Bestandteils) beginnt?"));
    return onStoredRow(
        database, shown,
        [&](const RegisterRow& stored) {
            // The answer is kept also when the print mode is refused.
            if (blankPages) {
                database.addIntegerParameter(":Mode", *blankPages ? 1 : 0);
                database.addIntegerParameter(":Id", stored.id);
                database.execute(QStringLiteral(
                    "Update Placeholder SET Mode = :Mode WHERE Mailing IN (SELECT Id FROM Mailings WHERE Id = "
                    ":Id OR Collection = :Id) AND Type = 2"));
            }
            return writeDuplex(database, stored, duplex);
        },
        QStringLiteral("ToggleDuplex"));
}

CommandOutcome toggleC4(Database& database, const RegisterRow& shown) {
    return onStoredRow(database, shown, [&](const RegisterRow& row) {
        bool c4 = !shown.c4;
        QString notice;
        const int rowSheets = sheets(row);
        if (rowSheets > letterLimits::maxSheetsInC4) {
            c4 = false;
            notice = QStringLiteral(
                "Dieser Brief kann nicht in einem C4-Kuvert verschickt werden, da er als Paket versendet werden "
                "muss.");
        } else if (rowSheets > letterLimits::maxSheetsInLongEnvelope) {
            c4 = true;
            notice = QStringLiteral(
                "Dieser Brief muss in einem C4-Kuvert verschickt werden, weil er gedruckt mehr als acht "
                "Papierbögen umfasst.");
        }
        updateInteger(database, "C4", c4 ? 1 : 0, row.id);
        return written(notice);
    });
}

CommandOutcome setProcessDate(Database& database, qint32 mailingId, QDate date) {
    return guardedCommand([&] {
        writeProcessDate(database, mailingId, date);
        return written();
    });
}

CommandOutcome setProcessDateOfCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows, QDate date) {
    if (checkedRows.isEmpty()) return {};
    return writeEachChecked(database, checkedRows, QStringLiteral("ChangeOptionOfAllMailings"),
                            [&](qint32 id) { writeProcessDate(database, id, date); });
}

CommandOutcome changeCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows, BulkColumn column,
                                     int value) {
    if (checkedRows.isEmpty()) return refused(Localisation::text("client_text_check_letter"));
    int lastWritten = value;
    return guardedCommand([&] {
        inWriteTransaction(
            database,
            [&] {
                // Corrected by the options as stored, as onStoredRow does for one mailing.
                std::map<int, QList<qint32>> idsByValue;
                QList<qint32> certifiedToStandard;
                const StoredRows stored(database, checkedRows);
                for (const RegisterRow& shown : checkedRows) {
                    const RegisterRow* row = stored.rowFor(shown);
                    if (!row) continue;
                    const Correction correction = correctedForRow(*row, column, value);
                    lastWritten = correction.value;
                    idsByValue[correction.value] << row->id;
                    if (correction.certifiedToStandard) certifiedToStandard << row->id;
                }
                if (!certifiedToStandard.isEmpty())
                    updateIntegerOfMailings(database, "CertifiedMail", certifiedMail::standard, certifiedToStandard);
                for (const auto& [written, ids] : idsByValue)
                    updateIntegerOfMailings(database, columnName(column), written, ids);
            },
            QStringLiteral("ChangeOptionOfAllCheckedMailings"));
        CommandOutcome outcome = written();
        outcome.registeredMailNotice = column == BulkColumn::CertifiedMail && lastWritten != 0;
        outcome.paymentFormNotice = column == BulkColumn::PaymentForm && lastWritten != 0;
        return outcome;
    });
}

}  // namespace OptionCommands
