/*
 * Runs the register commands check, set, delete, combine, separate and totals. Those that take ids
 * load the ready-to-send page into a ShownPage, turn the arguments into its rows through rowsOf or
 * checkedRows(), and hand the rows or their ids to the store operations; an id the page does not
 * list refuses the whole command before anything is written. combine --auto works from the
 * collection queries instead of the page. A command ends with 0, with a refusal and its JSON error
 * line, or with the usage code, whose message is left to the caller.
 */
#include "client/cli/RegisterCommands.h"

#include "client/cli/CliOutput.h"
#include "client/cli/MailingJson.h"
#include "client/register/CollectionCommands.h"
#include "client/register/CollectionQueries.h"
#include "client/register/OptionCommands.h"
#include "client/register/RegisterDeletion.h"
#include "client/register/RegisterMarks.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTotals.h"
#include "client/register/StoreFailure.h"
#include "client/store/Database.h"
#include "client/store/StationeryStore.h"
#include "client/store/Transaction.h"

#include <algorithm>

#include <map>
#include <optional>

namespace {

// The ready-to-send page as the register shows it.
struct ShownPage {
    // Loads the page once, so that each lookup and checkedRows() within one command see the same
    // state of the register.
    explicit ShownPage(const RegisterCommandContext& context) {
        model.load(context.database, {RegisterPage::ReadyToSend, {}}, context.settings);
    }
    // Searches the loaded rows one by one and returns a copy, which stays valid after the page is
    // gone; nothing when no row has the id.
    std::optional<RegisterRow> row(qint64 id) const {
        for (int position = 0; position < model.rowCount(); ++position)
            if (model.row(position).id == id) return model.row(position);
        return std::nullopt;
    }
    RegisterModel model;
};

// Prints the error line and returns the refusal's exit code, so that a command can end with a
// single return statement.
int refuse(const RegisterCommandContext& context, const QString& message) {
    return cli::refused(context.print, {{"error", message}});
}

// 0, or the refusal with the outcome's message.
int exitCode(const RegisterCommandContext& context, const Outcome& outcome) {
    return outcome ? 0 : refuse(context, outcome.message());
}

// The ids of the arguments, or nothing when one is not a listed mailing.
std::optional<QList<RegisterRow>> rowsOf(const ShownPage& page, const QStringList& ids) {
    // No ids give an empty list of rows, not nothing, so callers that accept a list test for
    // missing arguments themselves. An id given twice yields its row twice.
    QList<RegisterRow> rows;
    for (const QString& text : ids) {
        bool ok = false;
        const std::optional<RegisterRow> row = page.row(text.toLongLong(&ok));
        // Text that is no number converts to 0, so ok has to be tested as well as the row. The
        // first bad id drops the rows found so far.
        if (!ok || !row) return std::nullopt;
        rows << *row;
    }
    return rows;
}

// Takes only the ids from the rows: the rows were read before the change, so their option values
// may be out of date by now.
void printMailings(const RegisterCommandContext& context, const QList<RegisterRow>& rows) {
    QList<qint64> ids;
    for (const RegisterRow& row : rows) ids << row.id;
    for (const QString& line : mailingJsonLines(context.database, ids)) context.print(line);
}

// The options whose values are number codes. setCommand looks an option up here for a single
// mailing too, so a name missing from the map is a usage error in both forms.
const std::map<QString, BulkColumn> bulkColumns = {
    {"region", BulkColumn::Region}, {"certified", BulkColumn::CertifiedMail}, {"payment", BulkColumn::PaymentForm},
    {"color", BulkColumn::Color},   {"duplex", BulkColumn::Duplex},           {"c4", BulkColumn::C4},
};

// The value code of an option value given on the command line; nothing when it is not one.
std::optional<int> valueCode(const QString& option, const QString& value) {
    // Only the words are accepted for a region: the text 1 gives nothing, although 1 is the code
    // of inland.
    if (option == "region") {
        if (value == "inland") return 1;
        if (value == "abroad") return 2;
        return std::nullopt;
    }
    bool ok = false;
    const int code = value.toInt(&ok);
    // The highest code is 3 for certified, 2 for payment and 1 otherwise, and payment has a gap at
    // 1. So certified 3 gives 3, while color 2 and payment 1 give nothing. An unknown option gets
    // the limit 1 as well; setCommand turns it away by its lookup in bulkColumns.
    const int highest = option == "certified" ? 3 : option == "payment" ? 2 : 1;
    if (!ok || code < 0 || code > highest || (option == "payment" && code == 1)) return std::nullopt;
    return code;
}

// The single-mailing command of the option, as a click or a menu entry gives it.
CommandOutcome setOne(const RegisterCommandContext& context, const RegisterRow& row, const QString& option, int code) {
    using namespace OptionCommands;
    Database& database = context.database;
    if (option == "region") return setRegion(database, row, code == 2);
    if (option == "certified") return setCertifiedMail(database, row, code);
    if (option == "payment") return setPaymentForm(database, row, code);
    // The option already has the value: nothing to change, nothing refused.
    const auto flipWhenOther = [&](bool current, auto flip) {
        // The operations for these three options toggle, so the wanted code is compared with the
        // row first: color 1 leaves a coloured row alone, color 0 flips it. written is set because
        // setCommand reports an outcome without it as a refusal.
        CommandOutcome unchanged;
        unchanged.written = true;
        return current == (code == 1) ? unchanged : flip();
    };
    if (option == "color") return flipWhenOther(row.color, [&] { return toggleColour(database, row); });
    if (option == "duplex") return flipWhenOther(row.duplex, [&] { return toggleDuplex(database, row, {}); });
    return flipWhenOther(row.c4, [&] { return toggleC4(database, row); });
}

// The rows of `ID...` or `--checked`; nothing when an id is not a listed mailing.
std::optional<QList<RegisterRow>> chosenRows(const ShownPage& page, const QStringList& arguments) {
    // rowsOf would turn missing arguments into an empty but valid list, and the command would then
    // run on no mailings instead of being refused.
    if (arguments.isEmpty()) return std::nullopt;
    return arguments == QStringList{"--checked"} ? page.model.checkedRows() : rowsOf(page, arguments);
}

QString collectionJson(const CollectionGroup& group, const CombineOutcome& outcome) {
    // The members keep the order of the group. The joined text holds only numbers and separators,
    // so the arg() calls after it find no marker in it.
    QStringList members;
    for (const CollectionLetter& letter : group) members << QString::number(letter.id);
    return QStringLiteral(R"({"collection":%1, "members":[%2], "duplex":%3, "c4":%4})")
        .arg(outcome.collectionId)
        .arg(members.join(QStringLiteral(", ")))
        .arg(outcome.duplex ? 1 : 0)
        .arg(outcome.c4 ? 1 : 0);
}

// A group that could not be combined ends the command and takes back the groups before it.
struct NotCombined {};

}  // namespace

int checkCommand(const RegisterCommandContext& context, const QStringList& arguments) {
    const ShownPage page(context);
    // Each flag counts only when it stands alone. Next to an id it falls through to rowsOf, which
    // cannot read it as a number, and the command is refused.
    if (arguments == QStringList{"--all"} || arguments == QStringList{"--none"})
        return exitCode(context, markAllMailings(context.database, page.model.mailingIds(), arguments[0] == "--all"));
    const std::optional<QList<RegisterRow>> rows = rowsOf(page, arguments);
    if (arguments.isEmpty() || !rows) return refuse(context, "check needs ids of listed mailings, --all or --none");
    QList<qint32> ids;
    for (const RegisterRow& row : *rows) ids << row.id;
    return exitCode(context, markAllMailings(context.database, ids, true));
}

int setCommand(const RegisterCommandContext& context, const QStringList& arguments) {
    if (arguments.size() != 3) return cli::exitUsage;
    const ShownPage page(context);
    const QString& option = arguments[1];
    const QString& value = arguments[2];
    const bool checked = arguments[0] == "--checked";
    // The single form holds exactly one row, since rowsOf gives nothing for an unlisted id; that
    // is why rows->first() may be used below. The checked form can be empty and goes through the
    // operations that take the whole list.
    std::optional<QList<RegisterRow>> rows = checked ? page.model.checkedRows() : rowsOf(page, {arguments[0]});
    if (!rows) return refuse(context, "no listed mailing with id " + arguments[0]);

    CommandOutcome outcome;
    if (option == "costcentre") {
        outcome = checked ? OptionCommands::setCostCentreOfCheckedMailings(context.database, *rows, value)
                          : OptionCommands::setCostCentre(context.database, rows->first(), value);
    } else if (option == "paper") {
        // The name of a stationery set as its menu entry shows it; "Ohne" for none.
        if (value != StationeryStore::without && !StationeryStore::newestSetId(context.database, value))
            return refuse(context, "no stationery set named " + value);
        // The name has been looked up by now, so an unknown set is refused before either call can
        // store it.
        outcome = checked ? OptionCommands::setStationeryOfCheckedMailings(context.database, *rows, value)
                          : OptionCommands::setStationery(context.database, rows->first(), value);
    } else if (option == "processdate") {
        // A null date stands for asap. An unreadable date is invalid too, so the word has to be
        // tested again to tell the two apart: 30 February ends as a usage error.
        const QDate date = value == "asap" ? QDate() : QDate::fromString(value, Qt::ISODate);
        if (value != "asap" && !date.isValid()) return cli::exitUsage;
        // The loop stops at the first mailing that cannot be stored; going on would overwrite its
        // outcome and lose the message reported below.
        for (const RegisterRow& row : *rows) {
            outcome = OptionCommands::setProcessDate(context.database, row.id, date);
            if (!outcome.stored) break;
        }
    } else {
        const auto column = bulkColumns.find(option);
        const std::optional<int> code = valueCode(option, value);
        // Both lookups must succeed before anything is written: an unknown option fails the first,
        // a value out of range the second.
        if (column == bulkColumns.end() || !code) return cli::exitUsage;
        outcome = checked ? OptionCommands::changeCheckedMailings(context.database, *rows, column->second, *code)
                          : setOne(context, rows->first(), option, *code);
    }
    // A store failure is tested first because it has a message of its own; otherwise an outcome
    // that was not written explains itself in its notice.
    if (!outcome.stored) return refuse(context, outcome.stored.message());
    if (!outcome.written) return refuse(context, outcome.notice);
    printMailings(context, *rows);
    return 0;
}

int deleteCommand(const RegisterCommandContext& context, const QStringList& arguments) {
    const ShownPage page(context);
    const std::optional<QList<RegisterRow>> rows =
        arguments == QStringList{"--checked"} ? page.model.checkedRows() : rowsOf(page, arguments);
    if (arguments.isEmpty() || !rows) return refuse(context, "delete needs ids of listed mailings or --checked");
    QList<qint64> ids;
    for (const RegisterRow& row : *rows) ids << row.id;
    return exitCode(context, deleteRegisterMailings(context.database, ids));
}

int combineCommand(const RegisterCommandContext& context, const QStringList& arguments) {
    Database& database = context.database;
    // The register's search as the listed page has it: every day up to today, no text.
    const RegisterSearch search;
    QList<CollectionGroup> groups;
    if (arguments == QStringList{"--auto"}) {
        // Each recipient makes one group, and each group becomes one collection with its own
        // output line.
        for (const QString& recipient : combinableRecipients(database, search))
            groups << lettersOfRecipient(database, search, recipient);
        if (groups.isEmpty()) return refuse(context, noCombinableRecipientsNotice());
    } else {
        const ShownPage page(context);
        const std::optional<QList<RegisterRow>> rows = chosenRows(page, arguments);
        if (!rows) return refuse(context, "combine needs ids of listed mailings, --checked or --auto");
        // An empty text means there is no objection. The check runs on the listed rows, before any
        // letters are fetched.
        if (const QString refusal = CollectionCommands::manualCombinationRefusal(*rows); !refusal.isEmpty())
            return refuse(context, refusal);
        QList<qint32> ids;
        for (const RegisterRow& row : *rows) ids << row.id;
        CollectionGroup letters = lettersWithIds(database, search, ids);
        // Puts the letters into the order of the ids, whatever order they were fetched in, because
        // the first becomes the head: for the ids 7 3, letter 7 has index 0 and comes first.
        std::stable_sort(letters.begin(), letters.end(), [&](const CollectionLetter& a, const CollectionLetter& b) {
            return ids.indexOf(a.id) < ids.indexOf(b.id);
        });
        groups << letters;
    }
    QStringList lines;
    // Filled before NotCombined is thrown, because the exception itself carries no text.
    QString failure;
    try {
        // Beginning and ending the savepoint of all groups may fail as well as a group.
        const Outcome stored = storeChange([&] {
            inTransaction(
                database,
                [&] {
                    for (const CollectionGroup& group : groups) {
                        const CombineOutcome outcome = CollectionCommands::combineGroup(database, group);
                        if (!outcome.combined) {
                            failure = outcome.failure;
                            // A plain return would only leave the lambda and look like success to
                            // inTransaction, which would then keep the groups combined so far.
                            throw NotCombined{};
                        }
                        lines << collectionJson(group, outcome);
                    }
                },
                QStringLiteral("CombineGroups"));
        });
        if (!stored) return refuse(context, stored.message());
    } catch (const NotCombined&) {
        return refuse(context, failure);
    }
    // Printed only after the savepoint has ended, so that no line names a collection that was
    // taken back.
    for (const QString& line : lines) context.print(line);
    return 0;
}

int separateCommand(const RegisterCommandContext& context, const QStringList& arguments) {
    const ShownPage page(context);
    const std::optional<QList<RegisterRow>> rows = chosenRows(page, arguments);
    if (!rows) return refuse(context, "separate needs ids of listed mailings or --checked");
    // The command itself is the user's confirmation.
    const CommandOutcome outcome =
        CollectionCommands::separateCollections(context.database, *rows, [](const QString&) { return true; });
    if (!outcome.stored) return refuse(context, outcome.stored.message());
    return outcome.written ? 0 : refuse(context, outcome.notice);
}

int totalsCommand(const RegisterCommandContext& context) {
    const RegisterTotals box = computeTotals(ShownPage(context).model);
    // One arg() call with all the texts replaces the markers in a single pass, so a percent sign
    // followed by a digit inside a caption is not taken for a marker.
    context.print(QStringLiteral(R"({"caption":%1, "production":%2, "postage":%3, "net":%4, "vat":%5, "gross":%6})")
                      .arg(jsonString(box.caption), jsonString(box.production), jsonString(box.postage),
                           jsonString(box.net), jsonString(box.vat), jsonString(box.gross)));
    return 0;
}
