/*
 * Shows two stationery sets, adds a third as a user would and reads them back through panels(),
 * whose order is that of showing and adding.
 */
#include "client/register/widgets/StationeryPage.h"

#include "WidgetTestApplication.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton* button(QWidget* panel, const QString& text) {
    for (QPushButton* candidate : panel->findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

TEST(StationeryPageTest, PanelsKeepWhatTheUserEntered) {
    StationeryPage page;
    page.showPanels({{{"Firma", "/p/kopf.pdf", ""}, true}, {{"Werbung", "/p/w1.pdf", "/p/w2.pdf"}, false}});
    QWidget* added = page.addPanel();
    added->findChild<QLineEdit*>("PaperFirstPageEdit")->setText("/p/neu.pdf");
    button(added, "Dieselbe Datei wie oben")->click();
    // Only one set is the default.
    added->findChild<QCheckBox*>("PaperDefaultCheckBox")->setChecked(true);

    QList<StationeryPanel> panels = page.panels();
    ASSERT_EQ(panels.size(), 3);
    // Ticking the third set has cleared the tick that the first one was shown with.
    EXPECT_FALSE(panels[0].isDefault);
    EXPECT_TRUE(panels[2].isDefault);
    // The button has copied the first page's path.
    EXPECT_EQ(panels[2].set.otherPagesPath, "/p/neu.pdf");

    QWidget* second = page.findChildren<QWidget*>("PaperPanel")[1];
    second->findChild<QPushButton*>("PaperDeleteButton")->click();
    panels = page.panels();
    ASSERT_EQ(panels.size(), 2);
    // With the middle panel deleted, the added one moves from index 2 to 1 and keeps its entries.
    EXPECT_EQ(panels[1].set.firstPagePath, "/p/neu.pdf");
}

}  // namespace
