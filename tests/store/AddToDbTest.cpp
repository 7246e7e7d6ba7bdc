/*
 * Checks what AddToDb writes into a current main.db for one new mailing: the row in Mailings, its
 * PDF in Content, its text in LetterText and its entries in Placeholder. The tests start from the
 * same sample letter, change the fields they are about, store it through add() and read the result
 * back, mostly as SQL literals. Captured logs and notices show how a failure is reported, and a
 * second connection shows that no write transaction stays open.
 */
#include "client/store/AddToDb.h"

#include "MailingStoreFixture.h"

namespace {

// Passed to AddToDb in place of the clock, so the processing-date cases give the same result on
// whatever day the tests run.
const QDate today(2024, 3, 5);
// The leap day 2024-02-29 is already past, so 365 days lead to the same calendar day of the next
// year. Later processing dates are cut to this one.
const QDate latestProcessDate = today.addDays(365);  // 2025-03-05

class AddToDbTest : public MailingStoreTest {
protected:
    // A two-page inland letter in colour, stored at a fixed time.
    static NewMailing letter() {
        NewMailing mailing;
        mailing.recipient = "Max Muster\nHauptstr. 1\n12345 Berlin";
        mailing.pageCount = 2;
        // Stored in this order as Production, ProductionVAT, Postage and PostageVAT.
        mailing.prices = {89.5, 19, 85, 0};
        mailing.addTime = QDateTime(today, QTime(14, 7, 9, 123));
        mailing.text = "Sehr geehrter Herr Muster";
        // The length is needed because of the zero byte: 8 characters, the zero and "Brief" make
        // 14. Without it the array would end at "%PDF-1.4" and the test could not show that the
        // blob is stored whole.
        mailing.pdf = QByteArray("%PDF-1.4\0Brief", 14);
        // Region 1, colour 1, one-sided, no C4, registered mail 2, payment form 1.
        mailing.options = {1, 1, 0, 0, 2, 1};
        // "Ohne" stands for no stationery and is stored as NULL in Paper, just as an empty name
        // is.
        mailing.paperName = "Ohne";
        return mailing;
    }

    // Gives the new mailing's Id, 0 after a database error that was rolled back, or -1 when the
    // insert ran without error but made no row.
    qint64 add(const NewMailing& mailing) { return AddToDb(db, mailing, latestProcessDate, showNotice, today); }

    // The table name is joined into the SQL because SQLite cannot bind a name as a parameter, so
    // pass only names written in the test.
    qint64 count(const QString& table) { return db.queryValue("SELECT count(*) FROM " + table); }
};

TEST_F(AddToDbTest, StoresTheLetterAsAMarkedMailingWithItsContent) {
    const qint64 id = add(letter());

    ASSERT_GT(id, 0);
    // Compared as literals, so a number stored as text would show up as '2' instead of 2. Selected
    // is 1 although letter() sets no such field: a new mailing starts out marked. ProcessDateTime
    // is NULL because the text holds no date marker.
    EXPECT_EQ(
        storedColumns(id, {"PageCount",    "CostCentre",      "Region",        "Color",           "Duplex",
                           "C4",           "CertifiedMail",   "PaymentForm",   "Selected",        "AddDateTime",
                           "SentDateTime", "Production",      "ProductionVAT", "Postage",         "PostageVAT",
                           "Paper",        "ProcessDateTime", "Collection",    "CollectionIndex", "CanceledDateTime"}),
        (QStringList{"2",    "NULL", "1",  "1",  "0", "0",    "2",    "1",    "1",    "'2024-03-05 14:07:09.123'",
                     "NULL", "89.5", "19", "85", "0", "NULL", "NULL", "NULL", "NULL", "NULL"}));
    db.addIntegerParameter(":Id", id);
    const QueryResult content = db.query(
        "SELECT Recipient, Text, Data FROM Mailings JOIN LetterText ON LetterText.Mailing = Id "
        "JOIN Content ON Content.Mailing = Id WHERE Id = :Id");
    // Both joins are inner joins, so a row here also proves that LetterText and Content each have
    // an entry for the mailing.
    ASSERT_FALSE(content.eof());
    EXPECT_EQ(content.columnText(0), "Max Muster\nHauptstr. 1\n12345 Berlin");
    EXPECT_EQ(content.columnText(1), "Sehr geehrter Herr Muster");
    EXPECT_EQ(content.columnBlob(2), QByteArray("%PDF-1.4\0Brief", 14));
    EXPECT_EQ(logs.debugMessages().first(),
              QString("Die Sendung mit der Datenbank-ID %1 wurde der Datenbank hinzugefügt").arg(id));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(fileIsFreeForWriting());
}

TEST_F(AddToDbTest, RecipientAndTextLoseBlanksAndControlCharactersAtBothEndsOnly) {
    NewMailing mailing = letter();
    // The blank before "Hauptstr." must survive, since it lies inside the text; only the run
    // before "Max" and the one after "Berlin" go.
    mailing.recipient = "\r\n \tMax Muster\n Hauptstr. 1\n12345 Berlin\x01 \n";
    // Form feed and 0x1f count as control characters and go with the blanks, while the empty line
    // between the pages stays.
    mailing.text = "\f Seite 1\r\n\r\nSeite 2 \x1f";

    const qint64 id = add(mailing);

    db.addIntegerParameter(":Id", id);
    const QueryResult content =
        db.query("SELECT Recipient, Text FROM Mailings JOIN LetterText ON LetterText.Mailing = Id WHERE Id = :Id");
    ASSERT_FALSE(content.eof());
    EXPECT_EQ(content.columnText(0), "Max Muster\n Hauptstr. 1\n12345 Berlin");
    EXPECT_EQ(content.columnText(1), "Seite 1\r\n\r\nSeite 2");
}

// A two-sided letter needs half its pages in sheets, rounded up: 381 pages give 191 sheets, 380
// give 190. Above 190 sheets both Region and C4 are stored as 0 whatever was asked for, while
// Duplex stays. A single page is never stored as two-sided.
TEST_F(AddToDbTest, SheetCountAndPageCountDecideRegionDuplexAndC4) {
    const struct {
        const char* letter;
        int pages;
        MailingOptions options;  // region, colour, duplex, C4, registered mail, payment form
        QStringList stored;      // Region, Duplex, C4
    } cases[] = {
        {"one page two-sided is stored one-sided", 1, {1, 0, 1, 0, 0, 0}, {"1", "0", "0"}},
        {"two pages two-sided stay two-sided", 2, {1, 0, 1, 0, 0, 0}, {"1", "1", "0"}},
        {"381 two-sided pages are 191 sheets", 381, {2, 0, 1, 1, 0, 0}, {"0", "1", "0"}},
        {"380 two-sided pages are 190 sheets", 380, {2, 0, 1, 1, 0, 0}, {"2", "1", "1"}},
        {"191 one-sided pages are 191 sheets", 191, {2, 0, 0, 1, 0, 0}, {"0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        NewMailing mailing = letter();
        mailing.pageCount = c.pages;
        mailing.options = c.options;
        // Each pass adds a further mailing to the same database; reading by the returned Id keeps
        // the cases apart.
        EXPECT_EQ(storedColumns(add(mailing), {"Region", "Duplex", "C4"}), c.stored);
    }
}

TEST_F(AddToDbTest, TheProcessingDateMarkerSetsTheEarliestProcessingDate) {
    const struct {
        const char* text;
        // A date up to and including today becomes 1899-12-30, not NULL. From tomorrow to
        // latestProcessDate it is stored as given, and beyond that it is cut: 2026-03-05 becomes
        // 2025-03-05. A missing marker or an impossible date gives NULL.
        const char* stored;
    } cases[] = {
        {"Sehr geehrter Herr Muster", "NULL"},
        {"Versand #VERSANDDATUM=2024-03-04#", "'1899-12-30'"},
        {"Versand #VERSANDDATUM=2024-03-05#", "'1899-12-30'"},
        {"Versand #VERSANDDATUM=2024-03-06#", "'2024-03-06'"},
        {"Versand #VERSANDDATUM=2024-03-12#", "'2024-03-12'"},
        {"Versand #VERSANDDATUM=2025-03-05#", "'2025-03-05'"},
        {"Versand #VERSANDDATUM=2026-03-05#", "'2025-03-05'"},
        {"Versand #VERSANDDATUM=2024-02-30#", "NULL"},                    // no such day
        {"Versand #VERSANDDATUM=2024\u221203\u221212#", "'2024-03-12'"},  // minus signs
        {"Versand #VERSANDDATUM=2024\u201003\u201312#", "'2024-03-12'"},  // hyphen and en dash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NewMailing mailing = letter();
        mailing.text = c.text;
        EXPECT_EQ(storedColumns(add(mailing), {"ProcessDateTime"}), QStringList{c.stored});
    }
}

TEST_F(AddToDbTest, TimesAreStoredAsLocalText) {
    const struct {
        const char* times;
        QDateTime addTime;
        // A default QDateTime is invalid and is stored as NULL, meaning not sent.
        QDateTime sentTime;
        // A time of exactly 00:00 is written as the bare date, any other with milliseconds, so
        // whoever reads these columns meets both forms.
        QStringList stored;  // AddDateTime, SentDateTime
    } cases[] = {
        {"not sent", QDateTime(today, QTime(14, 7, 9, 123)), QDateTime(), {"'2024-03-05 14:07:09.123'", "NULL"}},
        {"midnight leaves out the time",
         QDateTime(today, QTime(0, 0)),
         QDateTime(today.addDays(1), QTime(9, 0)),
         {"'2024-03-05'", "'2024-03-06 09:00:00.000'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        NewMailing mailing = letter();
        mailing.addTime = c.addTime;
        mailing.sentTime = c.sentTime;
        EXPECT_EQ(storedColumns(add(mailing), {"AddDateTime", "SentDateTime"}), c.stored);
    }
}

TEST_F(AddToDbTest, WithoutAnAddTimeTheCurrentTimeIsStored) {
    NewMailing mailing = letter();
    mailing.addTime = QDateTime();
    // One millisecond of slack on either side keeps the comparison from failing on rounding.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const qint64 id = add(mailing);
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    db.addIntegerParameter(":Id", id);
    // fromString yields local time, as currentDateTime does, so the three values compare without a
    // shift between time zones.
    const QDateTime stored = QDateTime::fromString(
        db.query("SELECT AddDateTime FROM Mailings WHERE Id = :Id").columnText(0), "yyyy-MM-dd HH:mm:ss.zzz");
    EXPECT_LE(before, stored);
    EXPECT_LE(stored, after);
}

TEST_F(AddToDbTest, StationeryAndCostCentreComeFromTheGivenNames) {
    // Sets 1 and 3 share a name on purpose: only then can the test tell that the highest Id is
    // chosen.
    db.execute("INSERT INTO Paper (Id, Name) VALUES (1, 'Firmenbogen'), (2, 'Rechnung'), (3, 'Firmenbogen')");
    const struct {
        const char* paperName;
        const char* costCentre;
        // quote() doubles the apostrophe in its output; the column itself holds O'Brien with one.
        // An empty cost centre becomes NULL, not an empty text.
        QStringList stored;  // Paper, CostCentre
    } cases[] = {
        {"Firmenbogen", "Buchhaltung", {"3", "'Buchhaltung'"}},  // the newest set of that name
        {"Rechnung", "O'Brien", {"2", "'O''Brien'"}},
        {"Ohne", "", {"NULL", "NULL"}},
        {"", "", {"NULL", "NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paperName);
        NewMailing mailing = letter();
        mailing.paperName = c.paperName;
        mailing.costCentre = c.costCentre;
        EXPECT_EQ(storedColumns(add(mailing), {"Paper", "CostCentre"}), c.stored);
    }
}

TEST_F(AddToDbTest, PlaceholdersAreStoredInListOrder) {
    NewMailing mailing = letter();
    mailing.pageCount = 5;
    // The fields are type, mode, position, as the log lines below confirm. Position 4 comes before
    // position 2, so storing in order of position would be noticed.
    mailing.placeholders = {{2, 1, 4}, {1, 0, 2}};

    const qint64 id = add(mailing);

    QStringList rows;
    // The columns are read in another order than the fields: {2, 1, 4} appears as position 4, type
    // 2, mode 1. Ordering by Id gives the order of insertion.
    for (QueryResult row = db.query("SELECT Mailing, Position, Type, Mode FROM Placeholder ORDER BY Id"); !row.eof();
         row.next())
        rows << QString("%1 %2 %3 %4")
                    .arg(row.columnInt64(0))
                    .arg(row.columnInt64(1))
                    .arg(row.columnInt64(2))
                    .arg(row.columnInt64(3));
    EXPECT_EQ(rows, (QStringList{QString("%1 4 2 1").arg(id), QString("%1 2 1 0").arg(id)}));
    // The first message, about the added mailing, is skipped here.
    EXPECT_EQ(logs.debugMessages().mid(1),
              (QStringList{
                  "Prüfe ob Placeholder in die Datenbanktabelle eingefügt werden sollen",
                  "Es sollen 2 Placeholder gespeichert werden",
                  QString("Füge einen Placeholder-Eintrag (Typ: 2; Mode: 1, Position: 4) zur Sendung "
                          "%1 in die Datenbank ein")
                      .arg(id),
                  QString("Füge einen Placeholder-Eintrag (Typ: 1; Mode: 0, Position: 2) zur Sendung "
                          "%1 in die Datenbank ein")
                      .arg(id),
              }));
}

TEST_F(AddToDbTest, APlaceholderThatIsNotStoredIsOnlyLogged) {
    // RAISE(IGNORE) drops the row without raising an error, so AddToDb can notice the loss only by
    // checking whether a row was inserted. Type 9 is dropped, type 1 passes.
    db.execute(
        "CREATE TRIGGER SkipType9 BEFORE INSERT ON Placeholder WHEN NEW.Type = 9 "
        "BEGIN SELECT RAISE(IGNORE); END");
    NewMailing mailing = letter();
    mailing.placeholders = {{9, 1, 2}, {1, 1, 3}};

    const qint64 id = add(mailing);

    ASSERT_GT(id, 0);
    EXPECT_EQ(count("Mailings"), 1);
    EXPECT_EQ(db.queryValue("SELECT Type FROM Placeholder"), 1);
    EXPECT_EQ(count("Placeholder"), 1);
    EXPECT_EQ(logs.errorMessages(), QStringList{QString("Ein Placeholder zur Sendung %1 konnte nicht in die Datenbank "
                                                        "eingefügt werden")
                                                    .arg(id)});
}

TEST_F(AddToDbTest, AnErrorLeavesNothingBehindAndTheNextLetterIsStored) {
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. The empty
    // tables and the free file below therefore depend on AddToDb rolling back itself.
    db.execute(
        "CREATE TRIGGER LockedContent BEFORE INSERT ON Content "
        "BEGIN SELECT RAISE(ABORT, 'Content gesperrt'); END");
    NewMailing mailing = letter();
    mailing.placeholders = {{1, 1, 2}};

    EXPECT_EQ(add(mailing), 0);

    EXPECT_EQ(count("Mailings"), 0);
    EXPECT_EQ(count("Placeholder"), 0);
    EXPECT_EQ(logs.errorMessages(),
              QStringList{R"(In AddToDb() ist folgender Fehler aufgetreten: "Error executing SQL )"
                          R"(statement: Content gesperrt")"});
    // A database error is only logged; the user notice belongs to the -1 result.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(fileIsFreeForWriting());

    db.execute("DROP TRIGGER LockedContent");
    const qint64 id = add(mailing);
    ASSERT_GT(id, 0);
    // Committed: another connection sees the mailing with its content.
    Database other(dbPath);
    EXPECT_EQ(other.queryValue("SELECT count(*) FROM Mailings JOIN Content ON Mailing = Id"), 1);
    EXPECT_EQ(other.queryValue("SELECT count(*) FROM Placeholder"), 1);
}

TEST_F(AddToDbTest, AnInsertWithoutNewRowGivesMinusOneAndTellsTheUser) {
    // Here the insert into Mailings succeeds without making a row. No Content may follow, as there
    // is no mailing it could belong to.
    db.execute("CREATE TRIGGER NoMailings BEFORE INSERT ON Mailings BEGIN SELECT RAISE(IGNORE); END");

    EXPECT_EQ(add(letter()), -1);

    EXPECT_EQ(count("Mailings"), 0);
    EXPECT_EQ(count("Content"), 0);
    EXPECT_EQ(notices, QStringList{"Die Sendung konnte nicht in die Datenbank eingetragen werden. "
                                   "Bitte wenden Sie sich an den Support."});
    EXPECT_TRUE(fileIsFreeForWriting());
}

}  // namespace
