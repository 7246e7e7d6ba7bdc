#include "client/register/widgets/CostCentrePage.h"

#include "WidgetTestApplication.h"

#include <QTableWidget>
#include <QTest>

namespace {

TEST(CostCentrePageTest, OneDefaultAtMostAndOnlyOnANamedRow) {
    CostCentrePage page;
    page.showTable({{"Vertrieb", "Lager"}, 0});
    auto* grid = page.findChild<QTableWidget*>("CostCentreStringGrid");
    ASSERT_TRUE(grid);
    page.show();
    const auto clickMark = [grid](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
    };

    clickMark(1);
    EXPECT_EQ(page.table().defaultRow, 1);
    EXPECT_EQ(grid->item(0, 1)->checkState(), Qt::Unchecked);
    clickMark(1);  // the default's mark takes the default away
    EXPECT_EQ(page.table().defaultRow, -1);
    clickMark(2);  // no name: no mark
    EXPECT_EQ(page.table().defaultRow, -1);

    clickMark(0);
    grid->item(0, 0)->setText(QString());  // a default without name is none
    EXPECT_EQ(page.table().defaultRow, -1);
}

// The table shows the named rows and one empty row for the next name, not
// all of its rows; a gap between names stays open to be filled.
TEST(CostCentrePageTest, ShowsTheNamedRowsAndOneMore) {
    CostCentrePage page;
    auto* grid = page.findChild<QTableWidget*>("CostCentreStringGrid");
    ASSERT_TRUE(grid);
    const auto shownRows = [grid] {
        int shown = 0;
        for (int row = 0; row < grid->rowCount(); ++row) shown += grid->isRowHidden(row) ? 0 : 1;
        return shown;
    };
    const struct {
        QStringList names;
        int shown;
    } cases[] = {{{}, 1}, {{"Vertrieb", "Lager"}, 3}, {{"Vertrieb", "", "Lager"}, 4}};
    for (const auto& c : cases) {
        page.showTable({c.names, -1});
        EXPECT_EQ(shownRows(), c.shown) << c.names.join(',').toStdString();
    }
    grid->item(3, 0)->setText("Einkauf");
    EXPECT_EQ(shownRows(), 5);
    EXPECT_FALSE(grid->isRowHidden(4));
    EXPECT_EQ(page.table().names.mid(0, 4), (QStringList{"Vertrieb", "", "Lager", "Einkauf"}));
}

}  // namespace
