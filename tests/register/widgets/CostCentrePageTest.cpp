/*
 * Clicks the default marks of the cost centre table and reads the result back from the page:
 * marking a row takes the mark from the former one, and a row without a name cannot hold it.
 */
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
    clickMark(5);  // no name: no mark
    EXPECT_EQ(page.table().defaultRow, -1);

    // Row 0 becomes the default first, so that clearing its name has a mark to take away.
    clickMark(0);
    grid->item(0, 0)->setText(QString());  // a default without name is none
    EXPECT_EQ(page.table().defaultRow, -1);
}

}  // namespace
