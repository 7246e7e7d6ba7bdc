/*
 * Checks where blank pages go when a collection is printed two-sided, so that every member begins
 * on an odd page. planBlankPages appends to one list that runs through all members and counts the
 * entries already in it, so members must be passed in collection order. The store cases cover the
 * reading of placeholders from the database and the debug log.
 */
#include "client/store/DuplexBlankPages.h"

#include "MailingStoreFixture.h"

namespace {

struct Member {
    int pageCount;
    UnmodifiedPlaceholders activePlaceholders;
};

// Plans the blank pages of the members in collection order, as the content
// fetch does: each member starts after the letter pages of those before it.
QList<AdaptedPlaceholder> plan(const QList<Member>& members) {
    QList<AdaptedPlaceholder> planned;
    // Counts letter pages only; the blanks planned so far are known from the length of the list.
    // With one page, then two pages holding a stored blank at position 2, the first member gets a
    // blank at 2. The second starts at letter page 2, its stored blank moves to 2 + 2 - 1 + 1 = 4,
    // and the next free page, 2 + 2 + 2 = 6, is even and gets a blank too.
    int start = 1;
    for (qsizetype i = 0; i < members.size(); ++i) {
        planBlankPages(planned, {i + 1, start, members[i].pageCount}, members[i].activePlaceholders);
        start += members[i].pageCount;
    }
    return planned;
}

TEST(DuplexBlankPagesTest, EveryMemberStartsOnAFrontSideAndTheDocumentEndsOnABackSide) {
    const struct {
        const char* mailing;
        QList<Member> members;
        QList<AdaptedPlaceholder> planned;  // type, position
    } cases[] = {
        {"single letter of two pages", {{2, {}}}, {}},
        {"single letter of three pages", {{3, {}}}, {{0, 4}}},
        {"three pages, then two", {{3, {}}, {2, {}}}, {{0, 4}}},
        {"two pages, then three", {{2, {}}, {3, {}}}, {{0, 6}}},
        {"one page each", {{1, {}}, {1, {}}, {1, {}}}, {{0, 2}, {0, 4}, {0, 6}}},
        {"a stored blank page evens out a three-page letter", {{3, {{2, 1, 4}}}}, {{2, 4}}},
        {"a stored blank page moves by every page before its member",
         {{1, {}}, {2, {{1, 1, 2}}}},
         {{0, 2}, {1, 4}, {0, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mailing);
        EXPECT_EQ(plan(c.members), c.planned);
    }
}

class DuplexBlankPagesStoreTest : public MailingStoreTest {};

// Just types 1 and 2 with mode 1 are returned, sorted by position. The other rows each miss one
// condition: mode 0, type 0, type 3, or another mailing.
TEST_F(DuplexBlankPagesStoreTest, OnlyActiveBlankPagesOfTheMailingCountByPosition) {
    db.execute("INSERT INTO Mailings (Id, AddDateTime) VALUES (1, '2024-03-05'), (2, '2024-03-05')");
    db.execute(
        "INSERT INTO Placeholder (Mailing, Position, Type, Mode) VALUES "
        "(1, 5, 1, 1), (1, 2, 2, 1), (1, 3, 1, 0), (1, 4, 0, 1), (1, 6, 3, 1), (2, 1, 1, 1)");

    EXPECT_EQ(readActivePlaceholders(db, 1), (UnmodifiedPlaceholders{{2, 1, 2}, {1, 1, 5}}));
}

TEST_F(DuplexBlankPagesStoreTest, PlanningWritesItsStepsToTheDebugLog) {
    // One blank is already planned. The stored one makes two, so the next member would start at 4
    // + 2 + 2 = 8, an even page, which is why the log ends with a blank at 8.
    QList<AdaptedPlaceholder> planned{{0, 4}};
    planBlankPages(planned, {7, 4, 2}, {{2, 1, 1}});

    EXPECT_EQ(logs.debugMessages(),
              (QStringList{
                  "Hole die ggf. vorhandenen Placeholder der Sendung 7. Das Offset beträgt 4.",
                  "Verarbeite eine Placeholder-Zeile vom Typ 2 an Position 1 mit einem Offset von 4",
                  "Prüfe ob eine Bestandteiltrennerleerseite vermerkt werden muss. In Iteration wurden "
                  "bisher 1 Platzhalterseiten vorgemerkt.",
                  "Die Werte lauten: Offset für alle folgenden Leerseiten: 4 / In dieser Iteration "
                  "hinzugefügte Seiten: 1 / Bestandteilseitenanzahl: 2",
                  "Da der nächste Bestandteil an einer Position mit einer geraden Seitenzahl eingefügt "
                  "werden würde, wurde eine einzufügende Porto-sparen-Leerseite an Position 8 vermerkt",
              }));
}

}  // namespace
