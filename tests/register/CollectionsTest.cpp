/*
 * Checks how single letters to one recipient become a collection, how the register shows it, and
 * how it is taken apart again. A typical test stores letters with addLetter, reads them as a
 * CollectionGroup, perhaps reorders it, hands it to combineGroup and compares the stored columns.
 * The group is a snapshot in memory, so several tests change the database between reading and
 * combining, and the order of those two steps is what they test. Order changes, page warnings and
 * the refusals for checked rows work on values in memory alone. Counts of recipients and rows
 * expect a register that holds nothing but the test's own letters.
 */
#include "client/register/CollectionCommands.h"
#include "client/register/CollectionGroup.h"
#include "client/register/CollectionQueries.h"
#include "client/register/RegisterSearch.h"

#include "RegisterFixture.h"

#include <optional>

namespace {

using namespace CollectionCommands;

// Recipients are matched by their whole text, line breaks and blanks included, so tests reuse
// these constants rather than typing an address again.
const QString berlin = "Max Muster\nHauptstr. 1\n12345 Berlin";
const QString hamburg = "Erika Beispiel\nAm Hafen 2\n20095 Hamburg";

class CollectionsTest : public RegisterTest {
protected:
    // A letter stored at the given minute of today, with its columns then set to
    // exactly these values (letter splitting would correct some of them).
    struct Letter {
        // These defaults give a one-page, one-sided letter outside C4 to the Berlin address; a
        // test names just the fields that matter to it.
        int pages = 1;
        int region = 1;
        int duplex = 0;
        int c4 = 0;
        QString recipient = berlin;
        int minute = 0;
    };
    qint64 addLetter(const Letter& l) {
        NewMailing mailing = letter(l.recipient, l.pages);
        // Minute 0 is stored as 00:01 and minute 9 as 00:10. The time decides the order in a
        // group, so a test can make a later letter first by giving it a higher minute.
        mailing.addTime = QDateTime(QDate::currentDate(), QTime(0, 0).addSecs(60 * (l.minute + 1)));
        const qint64 id = add(mailing);
        set(id, "PageCount", l.pages);
        set(id, "Region", l.region);
        set(id, "Duplex", l.duplex);
        set(id, "C4", l.c4);
        return id;
    }

    // Letters without a minute of their own share one time of adding. Tests that expect ids[0] to
    // become the head count on such letters coming out in the order they were made.
    QList<qint32> addLetters(const QList<Letter>& letters) {
        QList<qint32> ids;
        for (const Letter& l : letters) ids << qint32(addLetter(l));
        return ids;
    }

    // The empty search sets no date or text limit, so a letter is missing from the group only
    // because it cannot be combined.
    CollectionGroup group(const QList<qint32>& ids) { return lettersWithIds(db, {}, ids); }

    // Collection, CollectionIndex, Duplex and C4 of each mailing, NULL as -1.
    QList<QList<qint64>> stored(const QList<qint32>& ids) {
        QList<QList<qint64>> rows;
        // One query per id keeps the rows in the order of the ids given, whatever their order in
        // the collection. Expected values can therefore be written letter by letter.
        for (const qint32 id : ids) {
            db.addIntegerParameter(":Id", id);
            const QueryResult row = db.query(
                "SELECT IFNULL(Collection, -1), IFNULL(CollectionIndex, -1), Duplex, C4 FROM Mailings WHERE Id = :Id");
            rows << QList<qint64>{row.columnInt64(0), row.columnInt64(1), row.columnInt64(2), row.columnInt64(3)};
        }
        return rows;
    }

    // Finds a mailing among the rows the register shows. A member behind the head of a collection
    // has no row of its own, so asking for one counts as a failure; the test still goes on, with
    // an empty row.
    RegisterRow rowOf(qint32 id) {
        for (const RegisterRow& shown : load())
            if (shown.id == id) return shown;
        ADD_FAILURE() << "mailing " << id << " not listed";
        return {};
    }
};

// Berlin's letters are at minutes 1 and 3, Hamburg's at 2 and 5, so Berlin comes first although a
// Hamburg letter was stored first. Each of the other addresses has just one letter that counts
// today.
TEST_F(CollectionsTest, RecipientsWithSeveralCombinableLettersOnly) {
    addLetter({.recipient = hamburg, .minute = 5});
    addLetter({.recipient = berlin, .minute = 1});
    addLetter({.recipient = hamburg, .minute = 2});
    addLetter({.recipient = berlin, .minute = 3});
    // One blank more is another recipient; sent letters, collections, letters
    // outside the date range or without the search text do not count.
    addLetter({.recipient = "Max  Muster\nHauptstr. 1\n12345 Berlin"});
    const qint64 sent = addLetter({.recipient = "Sent\nWeg 1\n10115 Berlin"});
    addLetter({.recipient = "Sent\nWeg 1\n10115 Berlin"});
    set(sent, "SentDateTime", "2024-01-01 10:00:00.000");
    // Two of the three letters go into a collection. The third is left without a partner, because
    // a collection is not counted as one.
    combine({addLetter({.recipient = "Collected\nWeg 2\n10115 Berlin"}),
             addLetter({.recipient = "Collected\nWeg 2\n10115 Berlin"})});
    addLetter({.recipient = "Collected\nWeg 2\n10115 Berlin"});
    // With today as the start date this recipient has one letter and is left out. Without a date
    // limit it has two, and the one from 2023 puts it at the top of the list.
    NewMailing old = letter("Old\nWeg 3\n10115 Berlin");
    old.addTime = QDateTime(QDate(2023, 5, 1), QTime(8, 0));
    add(old);
    addLetter({.recipient = "Old\nWeg 3\n10115 Berlin"});

    RegisterSearch today;
    today.from = QDate::currentDate();
    EXPECT_EQ(countCombinableRecipients(db, today), 2);
    EXPECT_EQ(combinableRecipients(db, today), (QStringList{berlin, hamburg})) << "the earliest letter first";
    EXPECT_EQ(combinableRecipients(db, {}), (QStringList{"Old\nWeg 3\n10115 Berlin", berlin, hamburg}));

    db.addTextParameter(":Text", "Rechnung 42");
    db.execute(
        "UPDATE LetterText SET Text = :Text WHERE Mailing IN (SELECT Id FROM Mailings WHERE Recipient LIKE 'Erika%')");
    // The pattern is in lower case and has a star where the stored text has a blank, and still has
    // to match. Both Hamburg letters got that text, so they remain a pair under this search.
    RegisterSearch invoice;
    invoice.text = "rechnung*42";
    EXPECT_EQ(combinableRecipients(db, invoice), QStringList{hamburg});
    EXPECT_EQ(countCombinableRecipients(db, invoice), 1);
}

TEST_F(CollectionsTest, GroupsListTheCombinableLettersOldestFirst) {
    const QString withSender = "Firma Absender, Weg 9, 54321 Köln\nMax Muster\nHauptstr. 1\n12345 Berlin";
    // The later letter is stored first and so differs in order by id and by time; the checks below
    // hold only if the group is sorted by time.
    const qint32 later = qint32(addLetter({.pages = 3, .recipient = withSender, .minute = 9}));
    const qint32 earlier = qint32(addLetter({.pages = 2, .region = 2, .duplex = 1, .recipient = withSender}));
    const qint32 collected = qint32(addLetter({.recipient = withSender}));
    combine({collected, qint32(addLetter({}))});

    // The lookup takes the recipient text as stored, sender line included, while the letters it
    // returns carry the address without that line.
    const CollectionGroup letters = lettersOfRecipient(db, {}, withSender);
    ASSERT_EQ(letters.size(), 2);
    EXPECT_EQ(letters[0].id, earlier);
    EXPECT_EQ(letters[0].recipient, berlin) << "the sender line is dropped";
    EXPECT_EQ(letters[0].pageCount, 2);
    EXPECT_EQ(letters[0].region, 2);
    EXPECT_TRUE(letters[0].duplex);
    EXPECT_FALSE(letters[0].c4);
    EXPECT_TRUE(letters[0].added.startsWith(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(letters[1].id, later);

    // The ids are passed out of order and include one that is already in a collection: the result
    // is sorted by time again and leaves that one out.
    const CollectionGroup chosen = group({later, collected, earlier});
    ASSERT_EQ(chosen.size(), 2) << "a collection's head is no letter to combine";
    EXPECT_EQ(chosen[0].id, earlier);
    EXPECT_EQ(chosen[1].id, later);
}

TEST_F(CollectionsTest, OrderChanges) {
    CollectionGroup abc(3);
    for (int i = 0; i < 3; ++i) abc[i].id = i + 1;
    const auto idsOf = [](const CollectionGroup& g) {
        QList<qint32> ids;
        for (const CollectionLetter& l : g) ids << l.id;
        return ids;
    };
    // Positions count from 0. A move past either end leaves the order as it is, so a caller need
    // not check for the first or last letter.
    const struct {
        const char* name;
        void (*change)(CollectionGroup&, int);
        int position;
        QList<qint32> order;
    } cases[] = {
        {"up", moveLetterUp, 1, {2, 1, 3}},
        {"up from the top", moveLetterUp, 0, {1, 2, 3}},
        {"down", moveLetterDown, 1, {1, 3, 2}},
        {"down from the bottom", moveLetterDown, 2, {1, 2, 3}},
        {"up from the bottom", moveLetterUp, 2, {1, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a copy, so its expected order always starts from 1, 2, 3.
        CollectionGroup g = abc;
        c.change(g, c.position);
        EXPECT_EQ(idsOf(g), c.order);
    }

    CollectionGroup g = abc;
    EXPECT_TRUE(dropLetter(g, 1));
    EXPECT_EQ(idsOf(g), (QList<qint32>{1, 3}));
    // Letters 1 and 3 are left at this point. Dropping one more would leave a single letter, so
    // the call returns false and empties the whole group.
    EXPECT_FALSE(dropLetter(g, 0)) << "two letters are no group without each other";
    EXPECT_TRUE(g.isEmpty());
}

TEST_F(CollectionsTest, PagesAndDuplexWarning) {
    const auto letters = [](int region, bool duplex, QList<int> pages) {
        CollectionGroup g;
        for (const int p : pages) {
            CollectionLetter letter;
            letter.pageCount = p;
            letter.region = region;
            letter.duplex = duplex;
            g << letter;
        }
        return g;
    };
    // A two-sided collection gets a blank page after each letter with an odd page count, so that
    // the next one starts on a new sheet: 3, 4 and 5 pages need 2 blanks. In the last case 95 + 95
    // is just at the limit of 190, and the 2 blanks lift it to 192. Regions 0 and 1 share the
    // limit of 6000.
    const struct {
        const char* name;
        CollectionGroup group;
        int blank;
        int limit;  // 0: no warning
    } cases[] = {
        {"one-sided: no blank pages", letters(1, false, {3, 5}), 0, 0},
        {"two-sided head: one blank after each odd letter", letters(1, true, {3, 4, 5}), 2, 0},
        {"inland at the limit", letters(0, false, {3000, 3000}), 0, 0},
        {"inland above it", letters(1, false, {3000, 3001}), 0, 6000},
        {"abroad at the limit", letters(2, false, {100, 90}), 0, 0},
        {"abroad above it", letters(2, false, {100, 91}), 0, 190},
        {"abroad, the blank pages count", letters(2, true, {95, 95}), 2, 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CollectionPages pages = collectionPages(c.group);
        EXPECT_EQ(pages.blank, c.blank);
        const QString warning = duplexWarning(c.group);
        if (c.limit == 0) {
            EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
        } else {
            EXPECT_TRUE(warning.contains(QStringLiteral(" mit %1 Seiten ").arg(pages.total())))
                << warning.toStdString();
            EXPECT_TRUE(warning.contains(QStringLiteral("maximale Anzahl von %1 Bögen").arg(c.limit)));
            // The word for mail abroad must appear with the limit of 190 and must be absent with
            // 6000.
            EXPECT_EQ(warning.contains("Auslandssendung"), c.limit == 190);
        }
    }
}

TEST_F(CollectionsTest, CombineChoosesPrintModeAndEnvelopeOrRefuses) {
    const QString tooLarge = "Die resultierende Sendung würde %1 Seiten umfassen";
    // The head's stored options are the starting point. Inland, 8 one-sided pages stay in the long
    // envelope and 9 go into C4; 191 pages leave C4 again, and above 6000 the print becomes
    // two-sided. Abroad, 191 pages already force two-sided print. The upper limits, 12000 and 380,
    // are twice the one-sided ones.
    const struct {
        const char* name;
        int region, duplex, c4;  // of the head
        QList<int> pages;
        std::optional<std::pair<int, int>> written;  // duplex, C4; nothing: refused
        // Blank pages are in this total only if the head is already two-sided: 190 + 191 one-sided
        // is reported as 381, but 189 + 191 two-sided as 380 + 2 = 382.
        int refusedTotal = 0;
    } cases[] = {
        {"inland 4 + 5 one-sided: C4", 1, 0, 0, {4, 5}, {{0, 1}}},
        {"inland 4 + 4 stays in the long envelope", 1, 0, 0, {4, 4}, {{0, 0}}},
        {"inland two-sided 3 + 4 with a blank page: 8", 0, 1, 0, {3, 4}, {{1, 0}}},
        {"inland 191 as a parcel, not in C4", 1, 0, 1, {100, 91}, {{0, 0}}},
        {"inland 6001 two-sided", 1, 0, 0, {3000, 3001}, {{1, 0}}},
        {"inland 12000 is the most", 1, 0, 0, {6000, 6000}, {{1, 0}}},
        {"inland 12001 refused", 1, 0, 0, {6000, 6001}, std::nullopt, 12001},
        {"abroad one-sided 12: C4", 2, 0, 0, {6, 6}, {{0, 1}}},
        {"abroad one-sided 191: C4 and two-sided", 2, 0, 0, {100, 91}, {{1, 1}}},
        {"abroad C4 one-sided 191: two-sided", 2, 0, 1, {100, 91}, {{1, 1}}},
        {"abroad two-sided 3 + 4 with a blank page: 8 stays", 2, 1, 0, {3, 4}, {{1, 0}}},
        {"abroad two-sided 9 + 8 with a blank page: 18 in C4", 2, 1, 0, {9, 8}, {{1, 1}}},
        {"abroad 381 refused", 2, 0, 0, {190, 191}, std::nullopt, 381},
        {"abroad two-sided 189 + 191 and two blank pages refused", 2, 1, 0, {189, 191}, std::nullopt, 382},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Letter> letters;
        for (const int pages : c.pages)
            letters << Letter{.pages = pages, .region = c.region, .duplex = c.duplex, .c4 = c.c4};
        // Letters of earlier cases stay in the database under the same recipient. Choosing by id
        // keeps them out of this group.
        const QList<qint32> ids = addLetters(letters);
        const QList<QList<qint64>> before = stored(ids);

        const CombineOutcome outcome = combineGroup(db, group(ids));
        EXPECT_EQ(outcome.combined, c.written.has_value()) << outcome.failure.toStdString();
        if (c.written) {
            const auto [duplex, c4] = *c.written;
            // Both rows carry the head's id in Collection, the head itself too, and count from 1.
            // The print mode and envelope chosen for the whole are written to the head alone; the
            // second letter keeps its own.
            EXPECT_EQ(stored(ids), (QList<QList<qint64>>{{ids[0], 1, duplex, c4}, {ids[0], 2, c.duplex, c.c4}}));
            EXPECT_EQ(outcome.collectionId, ids[0]);
        } else {
            EXPECT_EQ(stored(ids), before) << "the member already placed is taken back";
            EXPECT_TRUE(outcome.failure.contains(tooLarge.arg(c.refusedTotal))) << outcome.failure.toStdString();
            EXPECT_TRUE(outcome.failure.contains(c.region == 2 ? "Das Maximum liegt bei 380 Seiten"
                                                               : "Das Maximum liegt bei 12000 Seiten"));
        }
        EXPECT_TRUE(fileIsFreeForWriting());
    }
}

TEST_F(CollectionsTest, CombinedInTheChosenOrderTheRegisterShowsOneRow) {
    // Together the letters have 9 one-sided pages, which is enough for C4.
    const QList<qint32> ids = addLetters({{.pages = 2}, {.pages = 3, .c4 = 1}, {.pages = 4}});
    CollectionGroup letters = group(ids);
    moveLetterUp(letters, 2);
    moveLetterUp(letters, 1);  // 4 pages, 2, 3

    const CombineOutcome outcome = combineGroup(db, letters);
    ASSERT_TRUE(outcome.combined);
    // Rows are in the order of ids, not of the collection: the letter with 4 pages is last here
    // but has index 1. Its C4 was set by combining, while the 1 in the middle row is that letter's
    // own.
    EXPECT_EQ(stored(ids), (QList<QList<qint64>>{{ids[2], 2, 0, 0}, {ids[2], 3, 0, 1}, {ids[2], 1, 0, 1}}));
    // The local variable ids hides the fixture's function of that name, hence the qualified call.
    EXPECT_EQ(RegisterTest::ids(load()), QList<qint32>{ids[2]});
    const RegisterRow row = rowOf(ids[2]);
    EXPECT_TRUE(row.isCollection);
    EXPECT_EQ(row.pageCount, 9);
    EXPECT_EQ(row.recipientText, "3 Sendungen: Max Muster * Hauptstr. 1 * 12345 Berlin");
    EXPECT_EQ(countCombinableRecipients(db, {}), 0);
}

// Between reading the group and combining it, a letter may have been sent or
// combined elsewhere: nothing is combined then, also not the letters before it.
TEST_F(CollectionsTest, ALetterThatChangedMeanwhileFailsTheWholeGroup) {
    const QList<qint32> ids = addLetters({{.pages = 2}, {.pages = 2}, {.pages = 2}, {.pages = 2}});
    // The letter that changes is the last of the three, so the two before it would show up as
    // members if the failure did not undo the whole group.
    const CollectionGroup letters = group({ids[0], ids[1], ids[2]});
    set(ids[2], "SentDateTime", "2024-01-01 10:00:00.000");
    const RegisterRows before = load();

    const CombineOutcome sentMeanwhile = combineGroup(db, letters);
    EXPECT_FALSE(sentMeanwhile.combined);
    EXPECT_FALSE(sentMeanwhile.failure.isEmpty());
    EXPECT_EQ(RegisterTest::ids(load()), RegisterTest::ids(before));
    EXPECT_EQ(stored({ids[0], ids[1]}), (QList<QList<qint64>>{{-1, -1, 0, 0}, {-1, -1, 0, 0}}));

    set(ids[2], "SentDateTime", QVariant());
    // With its sent date cleared, ids[2] can be combined again and becomes the head of another
    // pair, which the older snapshot knows nothing of.
    ASSERT_TRUE(combineGroup(db, group({ids[2], ids[3]})).combined);
    EXPECT_FALSE(combineGroup(db, letters).combined) << "its last letter is in another collection now";
    EXPECT_EQ(stored({ids[0], ids[1]}), (QList<QList<qint64>>{{-1, -1, 0, 0}, {-1, -1, 0, 0}}));
    EXPECT_TRUE(fileIsFreeForWriting());

    // Its head heads a collection of its own now: the failure says so (not
    // that the file could not be written), and the collection stays as it is.
    ASSERT_TRUE(separateCollections(db, {rowOf(ids[2])}, [](const QString&) { return true; }).written);
    // This has to be read before ids[0] is combined in the next line; afterwards the group would
    // no longer contain it.
    const CollectionGroup headFirst = group({ids[0], ids[1]});
    ASSERT_TRUE(combineGroup(db, group({ids[0], ids[2]})).combined);
    const CombineOutcome headTaken = combineGroup(db, headFirst);
    EXPECT_FALSE(headTaken.combined);
    EXPECT_TRUE(headTaken.failure.contains("inzwischen")) << headTaken.failure.toStdString();
    EXPECT_EQ(stored({ids[0], ids[1], ids[2]}),
              (QList<QList<qint64>>{{ids[0], 1, 0, 0}, {-1, -1, 0, 0}, {ids[0], 2, 0, 0}}));
    EXPECT_TRUE(fileIsFreeForWriting());
}

// Another program changes the head's print mode or envelope after the combine
// window read the group: the collection is made from what is stored, and the
// change is not written over with the options the group read.
TEST_F(CollectionsTest, TheHeadsOptionsChangedMeanwhileAreCombinedFrom) {
    // If the options read earlier were used, 3 + 4 would be 7 one-sided pages. With the stored
    // two-sided mode a blank page follows the 3, which makes 8.
    const struct {
        const char* name;
        QList<int> pages;
        QString column;
        QList<qint64> head;  // Collection index, Duplex, C4 written to the head
    } cases[] = {
        {"made two-sided: 3 + 4 and a blank page stay in the long envelope", {3, 4}, "Duplex", {1, 1, 0}},
        {"put into C4: 2 + 2 stay in C4", {2, 2}, "C4", {1, 0, 1}},
    };
    Database otherProgram(dbPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<qint32> ids = addLetters({{.pages = c.pages[0]}, {.pages = c.pages[1]}});
        // The group must be read before the other connection writes, or it would already hold the
        // new value and the test would prove nothing.
        const CollectionGroup letters = group(ids);
        otherProgram.addIntegerParameter(":Id", ids[0]);
        // A column name cannot be a bound parameter, so it is joined into the statement; it comes
        // from the table above.
        otherProgram.execute("UPDATE Mailings SET " + c.column + " = 1 WHERE Id = :Id");

        const CombineOutcome outcome = combineGroup(db, letters);
        ASSERT_TRUE(outcome.combined) << outcome.failure.toStdString();
        EXPECT_EQ(stored({ids[0]}), (QList<QList<qint64>>{{ids[0], c.head[0], c.head[1], c.head[2]}}));
        // mid(1) leaves out the index, so the outcome must report the same Duplex and C4 as were
        // stored.
        EXPECT_EQ(QList<qint64>({outcome.duplex, outcome.c4}), c.head.mid(1));
    }
}

TEST_F(CollectionsTest, CombiningTakesAtLeastTwoLetters) {
    // The inner braces are one Letter with default values, so this is a group of one, not an empty
    // one.
    const QList<qint32> ids = addLetters({{}});
    const CombineOutcome outcome = combineGroup(db, group(ids));
    EXPECT_FALSE(outcome.combined);
    EXPECT_TRUE(outcome.failure.startsWith("Bitte markieren Sie zuvor mindestens zwei Sendungen."));
    EXPECT_EQ(stored(ids), (QList<QList<qint64>>{{-1, -1, 0, 0}}));
}

TEST_F(CollectionsTest, ManualCombinationRefusals) {
    RegisterRow single;
    RegisterRow collection;
    collection.isCollection = true;
    const struct {
        const char* name;
        QList<RegisterRow> checked;
        QString refusalStart;
    } cases[] = {
        {"nothing checked", {}, "Bitte markieren Sie zuvor mindestens zwei Sendungen."},
        {"one letter", {single}, "Bitte markieren Sie zuvor mindestens zwei Sendungen."},
        {"two letters", {single, single}, ""},
        {"one collection",
         {single, collection},
         "Unter den ausgewählten Sendungen befindet sich auch eine bereits zusammengefasste Sendung."},
        {"two collections",
         {collection, single, collection},
         "Unter den ausgewählten Sendungen befinden sich auch 2 bereits zusammengefasste Sendungen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = manualCombinationRefusal(c.checked);
        // Any text starts with an empty string, so a case without a refusal has to check that the
        // result itself is empty.
        EXPECT_TRUE(c.refusalStart.isEmpty() ? refusal.isEmpty() : refusal.startsWith(c.refusalStart))
            << refusal.toStdString();
    }
}

TEST_F(CollectionsTest, SeparationRestoresSingleLettersOnePageOnesOneSided) {
    // Both letters are stored as two-sided, also the one with a single page. Separating has to
    // reset that one to one-sided and leave the one with 3 pages as it is.
    const QList<qint32> ids = addLetters({{.pages = 1, .duplex = 1}, {.pages = 3, .duplex = 1}});
    const QList<qint32> other = addLetters({{.pages = 2, .recipient = hamburg}, {.pages = 2, .recipient = hamburg}});
    ASSERT_TRUE(combineGroup(db, group(ids)).combined);
    ASSERT_TRUE(combineGroup(db, group(other)).combined);
    const RegisterRow first = rowOf(ids[0]);
    const RegisterRow second = rowOf(other[0]);

    QStringList questions;
    const auto answer = [&](bool yes) {
        // The returned function outlives this call, so it keeps its own copy of yes; questions is
        // shared, to collect what was asked across several calls.
        return [&questions, yes](const QString& question) {
            questions << question;
            return yes;
        };
    };
    const CommandOutcome declined = separateCollections(db, {first, second}, answer(false));
    EXPECT_FALSE(declined.written);
    EXPECT_EQ(questions,
              QStringList{"Sollen die 2 ausgewählten zusammengefassten Sendungen wirklich getrennt werden?"});
    EXPECT_EQ(load().size(), 2u);

    // The single letter checked along with the collection is passed over: the question speaks of
    // one collection, and the Hamburg one, not checked, stays together.
    const CommandOutcome separated = separateCollections(db, {first, rowOf(addLetter({}))}, answer(true));
    EXPECT_TRUE(separated.written);
    EXPECT_EQ(questions.last(), "Soll die ausgewählte zusammengefasste Sendung wirklich getrennt werden?");
    EXPECT_EQ(stored(ids), (QList<QList<qint64>>{{-1, -1, 0, 0}, {-1, -1, 1, 0}}));
    EXPECT_FALSE(rowOf(ids[0]).isCollection);
    EXPECT_FALSE(rowOf(ids[1]).isCollection);
    EXPECT_TRUE(rowOf(other[0]).isCollection) << "not checked";
    // Berlin has single letters again, Hamburg's are still combined, so one recipient is left to
    // count.
    EXPECT_EQ(countCombinableRecipients(db, {}), 1);
    EXPECT_TRUE(fileIsFreeForWriting());

    questions.clear();
    // With no collection among the rows there is nothing to confirm, so a notice comes back and
    // the question is never asked.
    const CommandOutcome none = separateCollections(db, {rowOf(ids[0])}, answer(true));
    EXPECT_FALSE(none.written);
    EXPECT_TRUE(none.notice.startsWith("Derzeit sind keine zusammengefassten Sendungen ausgewählt."));
    EXPECT_TRUE(questions.isEmpty());
}

}  // namespace
