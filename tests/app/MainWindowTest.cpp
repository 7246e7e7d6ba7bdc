#include "client/app/MainWindow.h"

#include "client/ui/ApplicationIcon.h"
#include "platform/SingleInstanceGuard.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QIcon>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The main window's answer to a register page switch, before any start-up step ran.
TEST(MainWindowTest, TransferButtonWorksOnTheReadyToSendPageOnly) {
    TestFolders folders;
    const platform::SingleInstanceGuard guard("main_window_test");
    MainWindow window(QString(), guard);
    auto* ribbon = window.findChild<QTabBar*>("bsRibbon1");
    auto* transfer = window.findChild<QPushButton*>("StartUploadButton");
    ASSERT_TRUE(ribbon && transfer);
    ASSERT_TRUE(transfer->isEnabled());

    ribbon->setCurrentIndex(1);
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_EQ(transfer->focusPolicy(), Qt::NoFocus);

    ribbon->setCurrentIndex(0);
    EXPECT_TRUE(transfer->isEnabled());
    EXPECT_EQ(transfer->focusPolicy(), Qt::StrongFocus);
}

// The register's tabs lead out of the application menu (closing it, which
// writes its pages), the tab already current too.
TEST(MainWindowTest, ATabClosesTheApplicationMenu) {
    TestFolders folders;
    const platform::SingleInstanceGuard guard("main_window_test");
    MainWindow window(QString(), guard);
    auto* ribbon = window.findChild<QTabBar*>("bsRibbon1");
    auto* menuButton = window.findChild<QToolButton*>("AppMenuButton");
    ASSERT_TRUE(ribbon && menuButton);
    for (const int tab : {0, 1, 1}) {
        menuButton->click();
        ASSERT_TRUE(menuButton->isChecked());
        QTest::mouseClick(ribbon, Qt::LeftButton, {}, ribbon->tabRect(tab).center());
        EXPECT_FALSE(menuButton->isChecked()) << "tab " << tab;
        EXPECT_EQ(ribbon->currentIndex(), tab);
    }
}

// Every window shows the icon the build drew, in the sizes desktops ask for.
TEST(MainWindowTest, WindowsCarryTheApplicationIcon) {
    useApplicationIcon(QStringLiteral(VELMORA_PROGRAM_DIR));
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

}  // namespace
