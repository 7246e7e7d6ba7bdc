/*
 * Checks that a register model brought up to date in place shows exactly what a newly loaded one
 * shows. SetUp fills the database with the same 24 letters and notes their ids in the order added,
 * so the tests pick letters by that position. A test loads a model, changes the file through a
 * command, a direct write or a second connection, lets the model catch up by refresh, search or
 * sort, and compares. The helper shown() flattens a model to strings for this, so stale cells,
 * marks, tips, line flags and totals all count as differences.
 */
#include "client/register/CollectionCommands.h"
#include "client/register/CollectionQueries.h"
#include "client/register/OptionCommands.h"
#include "client/register/RegisterMarks.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTotals.h"

#include "RegisterFixture.h"

#include <QAbstractItemModelTester>

#include <functional>

namespace {

using namespace OptionCommands;

// A register of letters to a handful of recipients (some with four to six
// address lines), two-sided ones with blank pages, stationery, a collection.
class RegisterRefreshTest : public RegisterTest {
protected:
    // Appends to ids and never clears it. The first test calls this again for each sort, so
    // whoever calls it by hand must empty the Mailings table and ids first.
    void SetUp() override {
        const char* const prices[][2] = {{"vat", "19"},        {"fpage", "39.5"},        {"pagebw", "6.2"},
                                         {"page4c", "11.9"},   {"c4envelope", "29"},     {"paymentform", "12"},
                                         {"postage1", "85"},   {"postage2", "100"},      {"postage3", "160"},
                                         {"wpostage1", "110"}, {"certifiedmail2", "265"}};
        for (const auto& price : prices) settings.set(price[0], price[1]);
        settings.latestProcessingDate = QDate::currentDate().addYears(1);
        addPaper("Geschäftspapier");
        const QStringList recipients = {
            "Anna Schmidt\nGartenweg 3\n20095 Hamburg",
            "Muster GmbH\nz. Hd. Buchhaltung\nMax Muster\nHauptstr. 1\n10115 Berlin",
            "Beispiel AG · Am Markt 1 · 50667 Köln\nKatrin Weber\nLindenallee 9\n80331 München",
            "erika Müller\nSchulstraße 4\n04109 Leipzig",
            "Nordlicht KG\nEinkauf\nz. Hd. Frau Meyer\nPostfach 12\nHafen 3\n24103 Kiel",
        };
        // The loop index decides each letter's properties, and later tests rely on that.
        // Recipients repeat every five letters. The page counts run 1, 8, 3, 10 and so on; as 7
        // and 12 have no common factor, the 24 letters take each count from 1 to 12 twice.
        for (int i = 0; i < 24; ++i) {
            NewMailing mailing = letter(recipients[i % recipients.size()], 1 + (i * 7) % 12);
            mailing.options.duplex = i % 3 == 0 ? 1 : 0;
            mailing.options.color = i % 4 == 0 ? 1 : 0;
            if (i % 5 == 0) mailing.placeholders = {{2, 1, 2}, {1, 0, 3}};
            // The letters spread over today and the three days before. The minute is the loop
            // index, so no two letters share an add time.
            mailing.addTime = QDateTime(QDate::currentDate().addDays(-(i % 4)), QTime(8, i));
            // Eight letters carry the text with a literal percent sign, which the search for
            // "100%" needs; the other sixteen are numbered reminders.
            mailing.text =
                i % 3 == 0 ? QStringLiteral("Rechnung: 100% bezahlt") : QStringLiteral("Mahnung Nr. %1").arg(i);
            ids << add(mailing);
        }
        // Starting states the command table builds on: letter 20 leads a collection for the duplex
        // command, letter 7 is unmarked so that it can be marked, and letter 8 is already
        // registered mail when it goes abroad.
        combine({ids[20], ids[21], ids[22]});
        set(ids[7], "Selected", 0);
        set(ids[8], "CertifiedMail", 1);
    }

    // The end of the date range is always today, so a start date of tomorrow gives a range that
    // holds no day. The default start lies before every letter SetUp adds.
    RegisterLoadInput input(const QString& text = {}, QDate from = QDate(2000, 1, 1)) const {
        return {RegisterPage::ReadyToSend, {from, QDate::currentDate(), text}, QDate::currentDate()};
    }

    // What a model that has just read the page shows.
    QStringList freshlyLoaded(const RegisterLoadInput& input, RegisterSort sort = {}) {
        RegisterModel loaded;
        loaded.setSortState(sort);
        loaded.load(db, input, settings);
        return shown(loaded);
    }

    // Everything the grid shows of the model: every cell's text, mark and tip,
    // the recipient line flags and the totals.
    QStringList shown(const RegisterModel& model) const {
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList line;
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex cell = model.index(row, column);
                // A cell without values still yields "//", so text, mark and tip cannot slide into
                // each other's place in the comparison.
                line << cell.data(Qt::DisplayRole).toString() + '/' + cell.data(RegisterModel::markRole).toString() +
                            '/' + cell.data(Qt::ToolTipRole).toString();
            }
            cells << line.join('|');
        }
        // These flags belong to the model as a whole and not to a row, so a refresh that only
        // replaced row values could leave them stale.
        for (int line = 4; line <= RegisterRow::recipientLineCount; ++line)
            cells << QStringLiteral("line %1: %2").arg(line).arg(model.hasRecipientLine(line));
        // Computed from the model's own rows, so the totals also follow what the model holds and
        // not what the file holds.
        const RegisterTotals totals = computeTotals(model);
        cells << QStringList{totals.caption, totals.production, totals.postage, totals.net, totals.vat, totals.gross}
                     .join('|');
        return cells;
    }

    // Uses EXPECT and hands back an empty row because ASSERT cannot be used in a function that
    // returns a value. A missing mailing is thus reported here, and the test goes on.
    RegisterRow rowOf(const RegisterModel& model, qint64 id) const {
        const std::optional<RegisterRow> row = model.findMailing(qint32(id));
        EXPECT_TRUE(row.has_value()) << "mailing " << id << " not listed";
        return row ? *row : RegisterRow{};
    }

    // In the order added. The database ids are 64 bits wide and the model takes 32, hence the
    // casts in the tests.
    QList<qint64> ids;
};

// One model lives through the whole command table, so each command starts from the rows and the
// file the earlier ones left. A refresh error may therefore show up again in the entries after it;
// the first one to fail is the one to look at.
TEST_F(RegisterRefreshTest, AfterEachCommandTheRowsReadAgainShowWhatALoadShows) {
    // A command on the model's rows: what it changed (the mailings whose rows are read again).
    using Command = std::function<QList<qint32>(const RegisterModel& model)>;
    // The id is taken while the table is built, before the loop below refills the register, so
    // these entries rely on the refilled letters getting the same ids again. The row itself is
    // looked up only when the command runs, so it has the state the earlier commands left.
    const auto single = [this](qint64 id, std::function<CommandOutcome(const RegisterRow&)> command) {
        return Command([this, id, command](const RegisterModel& model) {
            const CommandOutcome outcome = command(rowOf(model, id));
            EXPECT_TRUE(outcome.stored);
            EXPECT_TRUE(outcome.written) << outcome.notice.toStdString();
            return QList<qint32>{qint32(id)};
        });
    };
    const struct {
        const char* command;
        Command run;
    } commands[] = {
        {"colour", single(ids[1], [this](const RegisterRow& row) { return toggleColour(db, row); })},
        {"duplex with the blank-page question", single(ids[5],
                                                       [this](const RegisterRow& row) {
                                                           // Stands in for the user's answer. Letter 5 starts
                                                           // one-sided (5 % 3 is 2) and has placeholders (5 % 5
                                                           // is 0), which is the case the question is about.
                                                           return toggleDuplex(db, row, [](const QString&) {
                                                               return std::optional<bool>(true);
                                                           });
                                                       })},
        {"duplex off", single(ids[3], [this](const RegisterRow& row) { return toggleDuplex(db, row, {}); })},
        {"C4", single(ids[2], [this](const RegisterRow& row) { return toggleC4(db, row); })},
        {"abroad with drop-in registered mail",
         single(ids[8], [this](const RegisterRow& row) { return setRegion(db, row, true); })},
        {"registered mail", single(ids[4], [this](const RegisterRow& row) { return setCertifiedMail(db, row, 2); })},
        {"payment form", single(ids[6], [this](const RegisterRow& row) { return setPaymentForm(db, row, 2); })},
        {"cost centre", single(ids[9], [this](const RegisterRow& row) { return setCostCentre(db, row, "Vertrieb"); })},
        {"stationery",
         single(ids[10], [this](const RegisterRow& row) { return setStationery(db, row, "Geschäftspapier"); })},
        {"processing date", single(ids[11],
                                   [this](const RegisterRow& row) {
                                       return setProcessDate(db, row.id, QDate::currentDate().addDays(9));
                                   })},
        {"duplex of the collection",
         single(ids[20], [this](const RegisterRow& row) { return toggleDuplex(db, row, {}); })},
        {"mark off",
         [this](const RegisterModel& model) {
             // The mark toggles return a plain bool and no CommandOutcome, so they cannot go
             // through single.
             EXPECT_TRUE(toggleMailingMark(db, rowOf(model, ids[12])));
             return QList<qint32>{qint32(ids[12])};
         }},
        {"mark on",
         [this](const RegisterModel& model) {
             EXPECT_TRUE(toggleMailingMark(db, rowOf(model, ids[7])));
             return QList<qint32>{qint32(ids[7])};
         }},
        {"combine",
         [this](const RegisterModel&) {
             // Letters 13 and 18 have the same recipient, as both leave 3 when divided by 5. Both
             // ids are returned because a collection is listed as one row: the refresh has to drop
             // a row here and not just replace values.
             const QList<qint32> group{qint32(ids[13]), qint32(ids[18])};
             EXPECT_TRUE(CollectionCommands::combineGroup(db, lettersWithIds(db, {}, group)).combined);
             return group;
         }},
    };
    // The commands change several of these sort keys, such as the colour (14) and the mark (0), so
    // a refreshed row must also move to its new place and not only show new values.
    const RegisterSort sorts[] = {{2, false}, {3, true}, {14, true}, {17, false}, {20, true}, {21, false}, {0, false}};
    for (const RegisterSort sort : sorts) {
        SCOPED_TRACE(QStringLiteral("sorted by column %1%2")
                         .arg(sort.column)
                         .arg(sort.descending ? ", descending" : "")
                         .toStdString());
        // Each sort starts from the same register.
        TearDown();
        // The database is used right after TearDown, so the fixture's TearDown must leave it open.
        // It must also stand being called repeatedly, as the test framework calls it once more at
        // the end.
        db.execute("DELETE FROM Mailings");
        ids.clear();
        SetUp();
        RegisterModel model;
        model.setSortState(sort);
        model.load(db, input(), settings);
        // Attached after the first load, so it watches the signals of each refresh: rows that move
        // or vanish without proper notice to the views are logged as warnings.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        for (const auto& command : commands) {
            SCOPED_TRACE(command.command);
            // The command is an argument and so has finished writing to the file before
            // refreshMailings starts to read the rows again.
            model.refreshMailings(db, input(), settings, command.run(model));

            RegisterModel loaded;
            loaded.setSortState(sort);
            loaded.load(db, input(), settings);
            EXPECT_EQ(shown(model), shown(loaded));
        }
    }
}

// The marks stay in the file from pass to pass. The first pass starts from a mixed state, with
// letter 7 unmarked, and the later ones from all rows marked or all unmarked.
TEST_F(RegisterRefreshTest, SelectAllAndDeselectAllShowWhatALoadShows) {
    for (const RegisterSort sort : {RegisterSort{0, true}, RegisterSort{2, false}}) {
        for (const bool marked : {true, false, true}) {
            SCOPED_TRACE(
                QStringLiteral("sorted by column %1, %2").arg(sort.column).arg(marked ? "all" : "none").toStdString());
            RegisterModel model;
            model.setSortState(sort);
            model.load(db, input(), settings);
            // The file and the rows the model holds are marked by two separate calls. A caller
            // needs both, or the grid and the file disagree until the next load.
            ASSERT_TRUE(markAllMailings(db, model.mailingIds(), marked));
            model.setAllMarks(marked);

            RegisterModel loaded;
            loaded.setSortState(sort);
            loaded.load(db, input(), settings);
            EXPECT_EQ(shown(model), shown(loaded));
        }
    }
    // Only the rows of the page: a sent letter keeps its mark.
    set(ids[0], "SentDateTime", "2024-01-01 00:00:00.000");
    set(ids[0], "Selected", 1);
    // The sent letter is no longer on this page, so its id is not among mailingIds and unmarking
    // the page must not touch it.
    RegisterModel model;
    model.load(db, input(), settings);
    ASSERT_TRUE(markAllMailings(db, model.mailingIds(), false));
    EXPECT_EQ(storedColumns(ids[0], {"Selected"}), QStringList{"1"});
}

TEST_F(RegisterRefreshTest, ViewsKeepTheirCurrentRowOnTheMailingWhenItMoves) {
    RegisterModel model;
    model.setSortState({14, false});  // by colour: the row moves to the end when it becomes coloured
    model.load(db, input(), settings);
    const int before = model.mailingIds().indexOf(qint32(ids[1]));
    // A persistent index follows its row only if the model announces the move; a model reset would
    // make it invalid. This is how a view keeps its current row.
    const QPersistentModelIndex current = model.index(before, 2);

    ASSERT_TRUE(toggleColour(db, rowOf(model, ids[1])).written);
    model.refreshMailings(db, input(), settings, {qint32(ids[1])});

    ASSERT_TRUE(current.isValid());
    // Makes sure the row really moved; otherwise the id check below would prove nothing.
    EXPECT_NE(current.row(), before);
    EXPECT_EQ(model.row(current.row()).id, qint32(ids[1]));
}

// Keystrokes and day changes over a page the model holds ask the file only
// which rows they let through; what the grid shows is what a fresh load shows.
TEST_F(RegisterRefreshTest, ANewSearchOverTheHeldPageShowsWhatAFreshLoadShows) {
    const QDate today = QDate::currentDate();
    const struct {
        QString text;
        QDate from;
    } searches[] = {
        {"M", {}},          {"Mahnung", {}},        {"100%", {}}, {"rech*bez.hlt", {}}, {"", today.addDays(-1)},
        {"Mahnung", today}, {"", today.addDays(1)}, {"", {}}};
    // One model runs through all searches, so each starts from what the previous one left: the
    // list narrows from "M" to "Mahnung", switches to other letters, shrinks to an empty date
    // range and at last opens up to the whole page again.
    RegisterModel model;
    model.setSortState({2, false});
    model.load(db, input(), settings);
    for (const auto& search : searches) {
        const QDate from = search.from.isValid() ? search.from : QDate(2000, 1, 1);
        SCOPED_TRACE(QStringLiteral("\"%1\" from %2").arg(search.text, from.toString()).toStdString());
        // Needed because the comparison below would also pass if the model simply read the page
        // anew.
        ASSERT_TRUE(model.holdsPage(db, input(search.text, from), settings));
        model.load(db, input(search.text, from), settings);
        EXPECT_EQ(shown(model), freshlyLoaded(input(search.text, from), {2, false}));
    }
}

// Another connection's commit, this connection's own write and new prices
// each make the next search read the page anew; after a change of the file a
// header click sorts what the file holds now.
TEST_F(RegisterRefreshTest, ASearchAfterAChangeToTheFileReadsThePageAnew) {
    // The changes add up over the passes: letter 3 is gone from the file after the first one, so
    // later entries must not use it.
    const struct {
        const char* name;
        std::function<void()> change;
        bool ofTheFile;
    } changes[] = {
        {"another connection",
         [&] {
             // Changes values, sort keys and the number of rows at once. The second connection is
             // closed when the lambda ends, before the model looks at the file.
             Database other(dbPath);
             other.execute(QStringLiteral("UPDATE Mailings SET Color = 1 - Color, Recipient = 'Neu\n12345 Ort'"));
             other.execute(QStringLiteral("DELETE FROM Mailings WHERE Id = %1").arg(ids[3]));
         },
         true},
        {"this connection", [&] { set(ids[5], "PageCount", 30); }, true},
        {"new prices", [&] { settings.set("pagebw", "7.1"); }, false},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        RegisterModel model;
        model.load(db, input("Mahnung"), settings);
        // This model gets no load after the change; for it, sortRows alone has to notice that the
        // file is different.
        RegisterModel sorted;
        sorted.load(db, input(), settings);
        change.change();
        EXPECT_FALSE(model.holdsPage(db, input(), settings));
        model.load(db, input(), settings);
        EXPECT_EQ(shown(model), freshlyLoaded(input()));
        // sortRows is given no settings, so new prices cannot reach the rows by way of a sort;
        // only load takes them.
        if (!change.ofTheFile) continue;
        sorted.setSortState({2, true});
        sorted.sortRows();
        EXPECT_EQ(shown(sorted), freshlyLoaded(input(), {2, true}));
    }
}

// Select all marks the rows of the grid, not those the search keeps out.
TEST_F(RegisterRefreshTest, SelectAllUnderASearchLeavesTheOtherRowsAsStored) {
    // With every mark cleared first, a row that is wrongly marked stands out once the search is
    // lifted.
    for (const qint64 id : ids) set(id, "Selected", 0);
    RegisterModel model;
    model.load(db, input("Mahnung"), settings);
    ASSERT_TRUE(markAllMailings(db, model.mailingIds(), true));
    model.setAllMarks(true);
    model.load(db, input(), settings);
    EXPECT_EQ(shown(model), freshlyLoaded(input()));
}

// Select all after another program wrote to the file: sorted by the mark,
// the rows stand as a fresh load of the file places them.
TEST_F(RegisterRefreshTest, SelectAllAfterAnotherProgramsCommitSortsAsAFreshLoad) {
    RegisterModel model;
    model.setSortState({0, false});
    model.load(db, input(), settings);
    // The temporary connection is closed at the end of this statement, so its change is in the
    // file before the marks are written.
    Database(dbPath).execute(
        QStringLiteral("UPDATE Mailings SET Recipient = 'Neu\n12345 Ort' WHERE Id = %1").arg(ids[2]));
    ASSERT_TRUE(markAllMailings(db, model.mailingIds(), true));
    model.setAllMarks(true);
    EXPECT_EQ(shown(model), freshlyLoaded(input(), {0, false}));
}

// The model keeps the first rows it read; the others come from the file as
// the view asks for them, here from the end backwards.
TEST_F(RegisterRefreshTest, RowsAreFetchedAsTheViewAsksForThem) {
    for (int i = 0; i < 700; ++i) add(letter(QStringLiteral("Empfänger %1\nWeg %2\n12345 Berlin").arg(i % 97).arg(i)));
    // The expected result: all rows read at once, and the row indexes in display order for the
    // same sort as the model's.
    const RegisterRows rows = load();
    const std::vector<int> order = sortedRowOrder(rows, {2, true}, RegisterPage::ReadyToSend);
    RegisterModel model;
    model.setSortState({2, true});
    model.load(db, input(), settings);
    ASSERT_EQ(model.rowCount(), int(rows.size()));
    for (int position = model.rowCount() - 1; position >= 0; --position) {
        const RegisterRow expected = rows[size_t(order[size_t(position)])];
        const RegisterRow row = model.row(position);
        // Stops at the first wrong row, since one shifted position would otherwise report several
        // failures for hundreds of rows.
        ASSERT_EQ(row.id, expected.id) << position;
        EXPECT_EQ(row.recipientText, expected.recipientText) << position;
        EXPECT_EQ(row.pageCount, expected.pageCount) << position;
        EXPECT_EQ(row.production, expected.production) << position;
    }
}

}  // namespace
