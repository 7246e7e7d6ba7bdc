/*
 * Runs the commands that change a mailing's print and dispatch options and checks both the outcome
 * they return and the values left in the Mailings table. A test stores a letter, loads it as a
 * register row and hands that row to a command, so the row is a snapshot that may be older than
 * the database. Several tests use this gap and change the stored letter in between. Most limits
 * count sheets, not pages: one-sided printing takes a sheet per page, two-sided printing half as
 * many, rounded up. Single commands and the bulk command are tested side by side because they
 * resolve some conflicts differently.
 */
#include "client/register/OptionCommands.h"

#include "RegisterFixture.h"

#include <functional>

namespace {

using namespace OptionCommands;

class OptionCommandsTest : public RegisterTest {
protected:
    // A letter of the pages with the options set, as the register shows it.
    RegisterRow row(int pages, QList<std::pair<QString, QVariant>> options = {}) {
        // The options are written straight into the table after the letter is added, past the
        // rules of the commands, so a test can start from any combination. The row is loaded last
        // and therefore shows these values.
        const qint64 id = add(letter("Max Muster\nHauptstr. 1\n12345 Berlin", pages));
        for (const auto& [column, value] : options) set(id, column, value);
        return rowOf(id);
    }
    // Searches the default page, ReadyToSend, so a mailing that has left that page counts as not
    // listed.
    RegisterRow rowOf(qint64 id) {
        for (const RegisterRow& shown : load())
            if (shown.id == id) return shown;
        // ADD_FAILURE marks the test as failed but lets it run on, which a function with a return
        // value needs; the caller then works with a default row.
        ADD_FAILURE() << "mailing " << id << " not listed";
        return {};
    }
    // The column text goes into the SQL as it is, so an expression such as "CostCentre IS NULL"
    // works too and gives 1 or 0. NULL comes back as -1, which keeps it apart from a stored 0.
    qint64 stored(qint64 id, const QString& column) {
        db.addIntegerParameter(":Id", id);
        return db.queryValue("SELECT IFNULL(" + column + ", -1) FROM Mailings WHERE Id = :Id");
    }
};

const QString c4Needed = QStringLiteral(
    "Dieser Brief muss in einem C4-Kuvert verschickt werden, weil er gedruckt mehr als acht Papierbögen umfasst.");

// Twelve one-sided pages are twelve sheets, above the eight that fit without C4. The click would
// turn 1 into 0, the rule turns it back to 1, and the outcome still reports written although the
// value ends where it began.
TEST_F(OptionCommandsTest, C4ClickOnTwelveOneSidedPagesTurnsBackOnWithTheNotice) {
    const RegisterRow letter = row(12, {{"C4", 1}});
    const CommandOutcome outcome = toggleC4(db, letter);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.notice, c4Needed);
    EXPECT_EQ(stored(letter.id, "C4"), 1);
}

// At 200 sheets both commands refuse, each with its own notice. The stored values are checked as
// well, since a notice alone would not show that nothing was written.
TEST_F(OptionCommandsTest, TwoHundredSheetsNeitherGoInC4NorAbroad) {
    const RegisterRow parcel = row(200);
    EXPECT_EQ(toggleC4(db, parcel).notice,
              "Dieser Brief kann nicht in einem C4-Kuvert verschickt werden, da er als Paket versendet werden muss.");
    EXPECT_EQ(stored(parcel.id, "C4"), 0);

    const CommandOutcome abroad = setRegion(db, parcel, true);
    EXPECT_FALSE(abroad.written);
    EXPECT_EQ(abroad.notice,
              "Diese Sendung umfasst mehr als 190 Papierbögen und kann daher nicht ins Ausland verschickt werden.");
    EXPECT_NE(stored(parcel.id, "Region"), 2);
}

// Two-sided, ten pages are five sheets; one-sided they are ten and exceed eight. The single click
// follows up by setting C4 and says so, while the bulk change writes only the column it was asked
// for and leaves C4 at 0.
TEST_F(OptionCommandsTest, DuplexOffForTenPagesSwitchesC4OnByClickButNotInBulk) {
    const RegisterRow clicked = row(10, {{"Duplex", 1}});
    const CommandOutcome outcome = toggleDuplex(db, clicked, {});
    EXPECT_EQ(stored(clicked.id, "Duplex"), 0);
    EXPECT_EQ(stored(clicked.id, "C4"), 1);
    EXPECT_EQ(outcome.notice,
              "Der Versand in einem C4-Kuvert wurde automatisch aktiviert, weil diese Sendung in Simplex mehr als acht "
              "Seiten umfasst.");

    const RegisterRow bulk = row(10, {{"Duplex", 1}});
    changeCheckedMailings(db, {bulk}, BulkColumn::Duplex, 0);
    EXPECT_EQ(stored(bulk.id, "Duplex"), 0);
    EXPECT_EQ(stored(bulk.id, "C4"), 0);
}

// A second side needs a second page. The click is refused with a notice; the bulk change of the
// same letter leaves Duplex at 0.
TEST_F(OptionCommandsTest, OnePageNeverBecomesTwoSided) {
    const RegisterRow single = row(1);
    const CommandOutcome clicked = toggleDuplex(db, single, {});
    EXPECT_FALSE(clicked.written);
    EXPECT_EQ(clicked.notice, Localisation::text("client_error_duplex"));
    changeCheckedMailings(db, {single}, BulkColumn::Duplex, 1);
    EXPECT_EQ(stored(single.id, "Duplex"), 0);
}

// The letters start two-sided, so the toggle asks for one-sided printing and the sheets grow to
// the number of pages: 191 pages go from 96 sheets to 191, one more than is allowed abroad. The
// limits themselves, 190 abroad and 6000 inland, still pass.
TEST_F(OptionCommandsTest, OneSidedLimits) {
    const struct {
        const char* name;
        int pages;
        int region;
        bool refused;
    } cases[] = {
        {"abroad, 191 pages", 191, 2, true},
        {"abroad, 190 pages", 190, 2, false},
        {"inland, 6001 pages", 6001, 1, true},
        {"inland, 6000 pages", 6000, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterRow twoSided = row(c.pages, {{"Duplex", 1}, {"Region", c.region}, {"C4", 1}});
        EXPECT_EQ(toggleDuplex(db, twoSided, {}).written, !c.refused);
        // A refusal has to leave the letter two-sided, not merely report that nothing was written.
        EXPECT_EQ(stored(twoSided.id, "Duplex"), c.refused ? 1 : 0);
    }
}

TEST_F(OptionCommandsTest, BlankPageQuestionSetsTheMergePlaceholdersOfTheMailing) {
    NewMailing merged = letter("Max Muster\nHauptstr. 1\n12345 Berlin", 4);
    merged.placeholders = {{2, 0, 3}};  // a merge placeholder after page 3
    const qint64 id = add(merged);
    QString asked;
    // The lambda stands in for the dialog and answers yes. It fills a local variable by reference
    // that is read right after the call, so the question has to be asked before toggleDuplex
    // returns. The answer moves the placeholder's Mode from 0 to 1.
    toggleDuplex(db, rowOf(id), [&](const QString& question) {
        asked = question;
        return std::optional<bool>(true);
    });
    EXPECT_TRUE(asked.startsWith("Sie haben diese Sendung aus mehreren Vorgängen zusammengestellt"));
    db.addIntegerParameter(":Id", id);
    EXPECT_EQ(db.queryValue("SELECT Mode FROM Placeholder WHERE Mailing = :Id AND Type = 2"), 1);
    EXPECT_EQ(stored(id, "Duplex"), 1);
}

// CertifiedMail 1 is drop-in and 2 is standard; Region 2 is abroad, where drop-in does not exist.
// Sending a drop-in letter abroad therefore raises it to 2. The other way round, a single request
// for drop-in on a letter abroad is refused, whereas the bulk change stores 2 instead and sets
// registeredMailNotice.
TEST_F(OptionCommandsTest, RegisteredMailAndRegionMoveTogether) {
    const RegisterRow dropInLetter = row(2, {{"CertifiedMail", 1}});
    const CommandOutcome abroad = setRegion(db, dropInLetter, true);
    EXPECT_EQ(abroad.notice, Localisation::text("client_text_change_letterbox"));
    EXPECT_EQ(stored(dropInLetter.id, "Region"), 2);
    EXPECT_EQ(stored(dropInLetter.id, "CertifiedMail"), 2);

    const RegisterRow abroadLetter = row(2, {{"Region", 2}});
    EXPECT_FALSE(setCertifiedMail(db, abroadLetter, 1).written) << "no drop-in abroad";
    const CommandOutcome bulk = changeCheckedMailings(db, {abroadLetter}, BulkColumn::CertifiedMail, 1);
    EXPECT_EQ(stored(abroadLetter.id, "CertifiedMail"), 2) << "drop-in does not exist abroad";
    EXPECT_TRUE(bulk.registeredMailNotice);
}

// A bulk change is decided letter by letter: the one that may not go abroad is skipped and does
// not stop the other. 382 two-sided pages give 191 sheets, one above the limit.
TEST_F(OptionCommandsTest, BulkAbroadLeavesAParcelInlandAndUpgradesDropIn) {
    const RegisterRow parcel = row(191 * 2, {{"Duplex", 1}, {"C4", 1}});  // 191 sheets
    const RegisterRow dropInLetter = row(2, {{"CertifiedMail", 1}});
    changeCheckedMailings(db, {parcel, dropInLetter}, BulkColumn::Region, 2);
    EXPECT_EQ(stored(parcel.id, "Region"), parcel.region) << "the row stays where it is";
    EXPECT_EQ(stored(dropInLetter.id, "Region"), 2);
    EXPECT_EQ(stored(dropInLetter.id, "CertifiedMail"), 2);
}

// The letters are one-sided, so pages equal sheets. A requested 0 becomes 1 from nine sheets on,
// and a requested 1 becomes 0 for 191 sheets inland. Abroad the same 191 sheets keep C4, so the
// parcel correction depends on the region.
TEST_F(OptionCommandsTest, BulkEnvelopeCorrections) {
    const struct {
        const char* name;
        int pages;
        int region;
        int requested;
        int written;
    } cases[] = {
        {"inland, 9 sheets need C4", 9, 1, 0, 1},          {"inland, 8 sheets may go long", 8, 1, 0, 0},
        {"inland, 191 sheets are a parcel", 191, 1, 1, 0}, {"abroad, 9 sheets need C4", 9, 2, 0, 1},
        {"abroad, 191 sheets keep C4", 191, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterRow shown = row(c.pages, {{"Region", c.region}});
        changeCheckedMailings(db, {shown}, BulkColumn::C4, c.requested);
        EXPECT_EQ(stored(shown.id, "C4"), c.written);
    }
}

// A letter transferred by another process after the register was loaded
// keeps its options, whether it was changed alone or among the checked ones.
TEST_F(OptionCommandsTest, ALetterSentMeanwhileKeepsItsOptions) {
    const qint64 id = add(letter());
    // Copied before the sent time is set, so this row still shows an unsent letter and only the
    // database knows better.
    const RegisterRow row = load().front();
    set(id, "SentDateTime", "2024-03-06 09:00:00.000");

    OptionCommands::toggleColour(db, row);
    OptionCommands::changeCheckedMailings(db, {row}, BulkColumn::Region, 2);

    // These are the values the letter was stored with: black-and-white and inland.
    EXPECT_EQ(storedColumns(id, {"Color", "Region"}), (QStringList{"0", "1"}));
}

// Another program (velmora-cli, a second window) changes a letter between the
// register's load and the user's command: the command applies its rules to
// what is stored, so it neither writes back an option that program replaced
// nor leaves a combination the rules forbid. The user's own choice is what
// the shown row asked for.
TEST_F(OptionCommandsTest, AChangeByAnotherProgramAfterTheLoadSurvivesTheCommand) {
    using Command = std::function<CommandOutcome(Database&, const RegisterRow&)>;
    // Each case loads a row with the options, lets the second connection overwrite one column and
    // then runs the command with the outdated row. For example, twelve pages shown two-sided are
    // six sheets and could do without C4; stored as one-sided they are twelve, so C4 stays 1.
    const struct {
        const char* name;
        int pages;
        QList<std::pair<QString, QVariant>> options;  // as the register loaded them
        std::pair<QString, int> otherChange;
        Command command;
        QStringList columns;
        QStringList stored;  // after the command
    } cases[] = {
        {"duplex on keeps the C4 envelope chosen meanwhile",
         4,
         {},
         {"C4", 1},
         [](Database& db, const RegisterRow& row) { return toggleDuplex(db, row, {}); },
         {"Duplex", "C4"},
         {"1", "1"}},
        {"C4 off is refused for a letter made one-sided meanwhile",
         12,
         {{"Duplex", 1}, {"C4", 1}},
         {"Duplex", 0},
         [](Database& db, const RegisterRow& row) { return toggleC4(db, row); },
         {"Duplex", "C4"},
         {"0", "1"}},
        {"abroad keeps the registered mail chosen meanwhile",
         1,
         {{"CertifiedMail", 1}},
         {"CertifiedMail", 3},
         [](Database& db, const RegisterRow& row) { return setRegion(db, row, true); },
         {"Region", "CertifiedMail"},
         {"2", "3"}},
        {"abroad turns drop-in chosen meanwhile into standard",
         1,
         {},
         {"CertifiedMail", 1},
         [](Database& db, const RegisterRow& row) { return setRegion(db, row, true); },
         {"Region", "CertifiedMail"},
         {"2", "2"}},
        {"no drop-in for a letter sent abroad meanwhile",
         1,
         {},
         {"Region", 2},
         [](Database& db, const RegisterRow& row) { return setCertifiedMail(db, row, 1); },
         {"Region", "CertifiedMail"},
         {"2", "0"}},
        {"bulk abroad keeps the registered mail chosen meanwhile",
         1,
         {{"CertifiedMail", 1}},
         {"CertifiedMail", 0},
         [](Database& db, const RegisterRow& row) { return changeCheckedMailings(db, {row}, BulkColumn::Region, 2); },
         {"Region", "CertifiedMail"},
         {"2", "0"}},
        {"bulk long envelope is corrected for a letter made one-sided meanwhile",
         12,
         {{"Duplex", 1}, {"C4", 1}},
         {"Duplex", 0},
         [](Database& db, const RegisterRow& row) { return changeCheckedMailings(db, {row}, BulkColumn::C4, 0); },
         {"Duplex", "C4"},
         {"0", "1"}},
    };
    // A connection of its own to the same database file, as a second program would have; the
    // commands keep using db.
    Database otherProgram(dbPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterRow shown = row(c.pages, c.options);
        otherProgram.addIntegerParameter(":Id", shown.id);
        otherProgram.addIntegerParameter(":Value", c.otherChange.second);
        otherProgram.execute("UPDATE Mailings SET " + c.otherChange.first + " = :Value WHERE Id = :Id");

        // Checks that the storage worked, not that something was written, because a command that
        // refuses the change must succeed here too.
        EXPECT_TRUE(c.command(db, shown).stored.ok());
        EXPECT_EQ(storedColumns(shown.id, c.columns), c.stored);
        // A command that refuses has to leave the file writable as well; the next case begins with
        // inserts and an update through the other connection.
        EXPECT_TRUE(fileIsFreeForWriting());
    }
}

// The same for a bulk change of many checked letters, whose options are read
// in one pass over the table rather than letter by letter.
TEST_F(OptionCommandsTest, ABulkChangeOfManyLettersReadsWhatAnotherProgramStored) {
    // One transaction spares a commit per letter. It has to end before the other connection
    // writes, which could otherwise neither see these letters nor get the write lock.
    db.begin();
    for (int i = 0; i < 1200; ++i) add(letter("Max Muster\nHauptstr. 1\n12345 Berlin", 12));
    db.execute("UPDATE Mailings SET Duplex = 1, C4 = 1");
    db.commit();
    QList<RegisterRow> checked;
    for (const RegisterRow& row : load()) checked << row;
    // A letter from the middle of the list, so a read that covers only the first or last part of
    // the checked letters would miss its change.
    const qint32 madeOneSided = checked[600].id;
    Database otherProgram(dbPath);
    otherProgram.addIntegerParameter(":Id", madeOneSided);
    otherProgram.execute("UPDATE Mailings SET Duplex = 0 WHERE Id = :Id");

    EXPECT_TRUE(changeCheckedMailings(db, checked, BulkColumn::C4, 0).written);
    db.addIntegerParameter(":Id", madeOneSided);
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM Mailings WHERE C4 = 1 AND Id = :Id"), 1)
        << "twelve one-sided sheets need C4";
    // With six two-sided sheets the other letters may give up C4: 1200 less the one corrected
    // letter leaves 1199.
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM Mailings WHERE C4 = 0"), 1199);
}

TEST_F(OptionCommandsTest, NothingCheckedAsksToCheckLetters) {
    const CommandOutcome outcome = changeCheckedMailings(db, {}, BulkColumn::Color, 1);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.notice, Localisation::text("client_text_check_letter"));
}

// "Ohne" is the displayed form of no cost centre: it is stored as NULL and comes back as "Ohne" on
// loading. A null date likewise clears the process date.
TEST_F(OptionCommandsTest, CostCentreOhneStoresNothingAndProcessDateNull) {
    const RegisterRow shown = row(1, {{"CostCentre", "Vertrieb"}});
    setCostCentre(db, shown, "Ohne");
    EXPECT_EQ(stored(shown.id, "CostCentre IS NULL"), 1);
    EXPECT_EQ(rowOf(shown.id).costCentre, "Ohne");

    setProcessDate(db, shown.id, QDate(2027, 3, 15));
    db.addIntegerParameter(":Id", shown.id);
    // The comparison is made in SQL because queryValue returns a number here; 1 means the date was
    // stored as plain ISO text without a time.
    EXPECT_EQ(db.queryValue("SELECT ProcessDateTime = '2027-03-15' FROM Mailings WHERE Id = :Id"), 1);
    setProcessDate(db, shown.id, {});
    EXPECT_EQ(stored(shown.id, "ProcessDateTime IS NULL"), 1);
}

}  // namespace
