#include "client/register/RegisterModel.h"
#include "client/register/RegisterSort.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"

#include "RegisterFixture.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <numeric>

namespace {

class RegisterSortTest : public RegisterTest {
protected:
    RegisterSortTest() {
        const struct {
            const char* recipient;
            int pages;
            QDateTime added;
        } letters[] = {
            {"carl Clausen\nWeg 1\nbad Bentheim", 3, QDateTime(QDate(2024, 3, 2), QTime(9, 0))},
            {"Anna Albers\nWeg 2\nBerlin", 1, QDateTime(QDate(2024, 3, 3), QTime(9, 0))},
            {"bernd Bauer\nWeg 3\nAachen", 2, QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
        };
        for (const auto& l : letters) {
            NewMailing mailing = letter(QString::fromUtf8(l.recipient), l.pages);
            mailing.addTime = l.added;
            id << qint32(add(mailing));
        }
    }

    QList<qint32> id;  // carl, Anna, bernd
};

TEST_F(RegisterSortTest, SortsByTheSortKeyOfTheColumnInBothDirections) {
    const struct {
        RegisterSort sort;
        QList<int> order;  // positions in id
    } cases[] = {
        {{2, false}, {1, 2, 0}},                             // recipient, letter case ignored
        {{2, true}, {0, 2, 1}},   {{4, false}, {2, 1, 0}},   // third line, letter case counts: upper before lower
        {{17, false}, {1, 2, 0}},                            // pages
        {{17, true}, {0, 2, 1}},  {{21, false}, {2, 0, 1}},  // added
        {{21, true}, {1, 0, 2}},  {{1, true}, {0, 1, 2}},    // row numbers have no key: query order
    };
    for (const auto& c : cases) {
        RegisterModel model;
        // No sort call follows load: the state has to be in place first, because load itself puts
        // the rows in order. For column 4 ascending the third lines are Aachen, Berlin, bad
        // Bentheim, so the positions are 2, 1, 0; with letter case ignored bad Bentheim would come
        // before Berlin.
        model.setSortState(c.sort);
        model.load(db, {RegisterPage::ReadyToSend, {}}, settings);
        QList<qint32> expected;
        for (const int position : c.order) expected << id[position];
        EXPECT_EQ(model.mailingIds(), expected) << c.sort.column << (c.sort.descending ? " descending" : " ascending");
    }
}

TEST_F(RegisterSortTest, HeaderClickFlipsTheDirectionAndSortsByTheClickedColumn) {
    RegisterView view;
    view.attach(db, dbPath, settings);
    // A wide window, because a click only reaches a section that lies inside the header's
    // viewport.
    view.resize(2200, 600);
    view.show();
    view.setSortState({14, false});
    view.loadRegister();
    RegisterSort announced;
    QObject::connect(&view, &RegisterView::sortStateChanged, [&](RegisterSort sort) { announced = sort; });
    QHeaderView* header = view.grid().header();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };

    // The direction starts ascending and turns with each click, even when the column changes: 17
    // descending, 17 ascending, 21 descending.
    clickHeader(17);
    EXPECT_EQ(view.sortState(), (RegisterSort{17, true}));
    EXPECT_EQ(view.model().mailingIds(), (QList<qint32>{id[0], id[2], id[1]}));
    clickHeader(17);
    EXPECT_EQ(view.sortState(), (RegisterSort{17, false}));
    EXPECT_EQ(view.model().mailingIds(), (QList<qint32>{id[1], id[2], id[0]}));
    clickHeader(21);
    EXPECT_EQ(view.sortState(), (RegisterSort{21, true}));
    EXPECT_EQ(view.model().mailingIds(), (QList<qint32>{id[1], id[0], id[2]}));
    EXPECT_EQ(announced, (RegisterSort{21, true}));
    EXPECT_EQ(header->sortIndicatorSection(), 21);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(RegisterSortTest, SortKeepsTheFocusOnTheSameMailing) {
    RegisterView view;
    view.attach(db, dbPath, settings);
    view.setSortState({17, false});
    view.loadRegister();
    view.grid().setCurrentIndex(view.model().index(0, 2));
    ASSERT_EQ(view.focusedMailingId(), id[1]);

    view.setSortState({17, true});
    // The letter with one page moves from row 0 to row 2, and the current index has to follow its
    // id rather than stay on the row.
    view.sortRegister();

    EXPECT_EQ(view.grid().currentIndex().row(), 2);
    EXPECT_EQ(view.focusedMailingId(), id[1]);
}

// A register of hundreds of thousands of rows is sorted in parts on several
// threads and merged: the same order as one sort of all rows by key and id.
TEST(RegisterSortInPartsTest, GivesTheOrderOfOneSortOfAllRows) {
    RegisterRows rows;
    QRandomGenerator random(7);
    const QStringList names = {"Ärger", "anna", "Anna", "Bernd", "muster GmbH", "Muster GmbH", "Zoë", "zoe"};
    for (qint32 id = 1; id <= 300000; ++id) {
        RegisterRow& row = rows.emplace_back();
        row.id = id;
        row.setRecipient(names[random.bounded(names.size())] + QStringLiteral(" %1\nWeg").arg(random.bounded(50)));
        row.pageCount = random.bounded(20);
    }
    std::vector<QString> folded;
    for (const RegisterRow& row : rows) folded.push_back(row.recipientText.toCaseFolded());
    const struct {
        RegisterSort sort;
        std::function<bool(int a, int b)> before;  // by key alone, of the rows at the indexes
    } cases[] = {
        {{2, false}, [&](int a, int b) { return folded[size_t(a)] < folded[size_t(b)]; }},
        {{17, true}, [&](int a, int b) { return rows[size_t(a)].pageCount > rows[size_t(b)].pageCount; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort.column);
        std::vector<int> expected(rows.size());
        std::iota(expected.begin(), expected.end(), 0);
        // Rows stand in the order of their ids: a stable sort keeps that order among equal keys.
        std::stable_sort(expected.begin(), expected.end(), c.before);
        EXPECT_TRUE(sortedRowOrder(rows, c.sort, RegisterPage::ReadyToSend) == expected);
    }
}

// The parts of a page read on several threads may be empty, some or all of
// them (a page that lists few of a big register's letters).
TEST(RegisterSortInPartsTest, EmptyPartsAreMergedAsNoRows) {
    const auto rowWithId = [](qint32 id) {
        RegisterRow row;
        row.id = id;
        row.setRecipient(QStringLiteral("Empfänger %1").arg(100 - id));
        return row;
    };
    for (const std::vector<size_t>& filled : std::vector<std::vector<size_t>>{{}, {2}, {0, 3}}) {
        SCOPED_TRACE(filled.size());
        RegisterSortKeys keys({2, false}, RegisterPage::Sent);
        keys.begin(4);
        std::vector<int> expected;
        qint32 id = 0;
        for (const size_t part : filled)
            for (int row = 0; row < 3; ++row) {
                keys.add(part, rowWithId(++id));
                expected.insert(expected.begin(), int(id - 1));  // a higher id has the lower recipient
            }
        EXPECT_EQ(keys.order(), expected);
    }
}

}  // namespace
