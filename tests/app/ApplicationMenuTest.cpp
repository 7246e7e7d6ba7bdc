#include "client/app/ApplicationMenu.h"

#include "client/app/LoginDataPage.h"
#include "client/archive/ArchiveSettings.h"
#include "client/base/Localisation.h"
#include "client/operations/Installation.h"
#include "client/register/CostCentreSettings.h"
#include "client/register/widgets/CostCentrePage.h"
#include "client/register/widgets/StationeryPage.h"
#include "client/service/StoredLoginData.h"
#include "client/ui/Question.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include "FullFileSystem.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "service/ScopedEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// The menu of an installation opened on the built program folder, with a
// Velmora.ini that holds cost centres and archive settings.
class ApplicationMenuTest : public ::testing::Test {
protected:
    TestFolders folders;
    Installation installation{{[](const QString&) {}, QString(), QStringLiteral(VELMORA_PROGRAM_DIR "/")}};
    QString ini;
    QString previousFolder = QDir::currentPath();

    void SetUp() override {
        ASSERT_TRUE(installation.open().ok());
        ini = installation.folders().velmoraIni();
        profile::writeString(ini, "userdata", "costcentre", costcentres::toStoredValue({"Einkauf", "Vertrieb"}));
        QDir().mkpath(folders.path("archiv"));
        profile::writeBool(ini, "archiv", "savetodirectory", true);
        profile::writeString(ini, "archiv", "savetodirectorypath", folders.path("archiv"));
        // A stray file of the working folder would show here.
        QDir::setCurrent(folders.path());
    }
    void TearDown() override { QDir::setCurrent(previousFolder); }

    void expectStoredValuesKept() {
        EXPECT_EQ(CostCentreTable::load(ini).definedNames(), (QStringList{"Einkauf", "Vertrieb"}));
        const ArchiveSettings archive = ArchiveSettings::load(ini);
        EXPECT_TRUE(archive.saveToDirectory);
        EXPECT_EQ(archive.directory, folders.path("archiv"));
        EXPECT_FALSE(QFile::exists(folders.path("Velmora.ini")));
    }
};

// Closing the menu before the register was opened (a migration that is to be
// tried again) writes no empty page over the stored settings; once filled,
// the pages write what they show into the installation's own Velmora.ini.
TEST_F(ApplicationMenuTest, PagesAreWrittenOnlyOnceFilledAndIntoTheInstallationsFile) {
    ApplicationMenu menu(installation, nullptr);
    QSignalSpy loginSaved(&menu, &ApplicationMenu::loginDataSaved);

    menu.save();
    expectStoredValuesKept();
    EXPECT_EQ(loginSaved.count(), 0);

    menu.showStoredSettings();
    menu.save();
    expectStoredValuesKept();
    EXPECT_EQ(loginSaved.count(), 1);
}

// Where no keyring answers, the password goes into Velmora.ini only when the
// user agrees, and the page says where it is kept; a password the file cannot
// hold is refused with a notice.
TEST_F(ApplicationMenuTest, WithoutKeyringThePasswordGoesIntoTheFileOnlyWhenTheUserAgrees) {
    const ScopedEnvironment noKeyring("DBUS_SESSION_BUS_ADDRESS", qPrintable("unix:path=" + folders.path("no-bus")));
    QStringList notices;
    setUserNoticeSink([&](const QString& text) { notices << text; });
    Question::resetAnswers();
    ApplicationMenu menu(installation, nullptr);
    QSignalSpy loginSaved(&menu, &ApplicationMenu::loginDataSaved);
    menu.showStoredSettings();
    const auto placeShown = [&] { return menu.loginPage().findChild<QLabel*>("PasswordPlaceLabel")->text(); };

    menu.loginPage().showLoginData({"erika@example.org", QString::fromUtf8("Geheim €")});
    menu.save();
    EXPECT_EQ(notices, QStringList{Localisation::text("client_error_password_not_storable")});
    EXPECT_TRUE(Question::answeredTexts().isEmpty());

    menu.loginPage().showLoginData({"erika@example.org", "Geheim 7"});
    Question::answerNext(QMessageBox::No);
    menu.save();
    EXPECT_EQ(Question::answeredTexts(), QStringList{Localisation::text("client_question_password_in_file")});
    EXPECT_EQ(storedlogin::passwordPlace(ini), PasswordPlace::Nowhere);
    EXPECT_EQ(profile::readString(ini, "userdata", "userid"), "");
    EXPECT_EQ(loginSaved.count(), 0);
    EXPECT_EQ(placeShown(), "");

    Question::answerNext(QMessageBox::Yes);
    menu.save();
    EXPECT_EQ(storedlogin::passwordPlace(ini), PasswordPlace::File);
    EXPECT_EQ(installation.storedLogin().password, "Geheim 7");
    EXPECT_EQ(loginSaved.count(), 1);
    EXPECT_EQ(placeShown(), Localisation::format("client_text_password_in_file", {ini}));

    // Agreed once: the next close keeps it there without asking again.
    menu.save();
    EXPECT_EQ(Question::answeredTexts().size(), 2);
    EXPECT_EQ(loginSaved.count(), 2);
    setUserNoticeSink({});
}

// The menu opens on the first page it offers, highlighted, and has one
// visible way to save: its button asks the window to close the menu.
TEST_F(ApplicationMenuTest, OpensOnTheFirstOfferedPageWithOneSaveButton) {
    ApplicationMenu menu(installation, nullptr);
    menu.retranslate();
    translateWindow(&menu);
    menu.resize(1000, 700);
    menu.show();
    auto* items = menu.findChild<QListWidget*>("AppMenu");
    auto* pages = menu.findChild<QStackedWidget*>();
    ASSERT_TRUE(items && pages);
    ASSERT_TRUE(items->currentItem());
    EXPECT_FALSE(items->currentItem()->isHidden());
    EXPECT_EQ(items->currentItem()->text(), Localisation::text("client_menue_login"));
    EXPECT_TRUE(items->currentItem()->isSelected());
    EXPECT_EQ(pages->currentIndex(), items->currentRow());

    // An offered page stays shown the next time the menu opens.
    items->setCurrentRow(items->count() - 2);
    menu.showFirstPage();
    EXPECT_EQ(items->currentRow(), items->count() - 2);

    // Whichever page shows, one save button is in sight.
    for (int page = 0; page < pages->count(); ++page) {
        if (items->item(page)->isHidden()) continue;
        items->setCurrentRow(page);
        QStringList saveButtons;
        for (QPushButton* button : menu.findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == Localisation::text("client_button_save_settings"))
                saveButtons << button->objectName();
        EXPECT_EQ(saveButtons, QStringList{"AppMenuSaveButton"}) << items->item(page)->text().toStdString();
    }
    QSignalSpy closeRequested(&menu, &ApplicationMenu::closeRequested);
    menu.findChild<QPushButton*>("AppMenuSaveButton")->click();
    EXPECT_EQ(closeRequested.count(), 1);
}

// Each page fits the column of readable width the menu gives it: nothing of
// it lies beyond its right edge or needs sideways scrolling.
TEST_F(ApplicationMenuTest, EveryPageFitsItsColumn) {
    ApplicationMenu menu(installation, nullptr);
    menu.retranslate();
    translateWindow(&menu);
    menu.stationery().showPanels({StationeryPanel{}, StationeryPanel{}});
    menu.resize(1280, 800);
    menu.show();
    auto* items = menu.findChild<QListWidget*>("AppMenu");
    auto* pages = menu.findChild<QStackedWidget*>();
    ASSERT_TRUE(items && pages);
    for (int page = 0; page < pages->count(); ++page) {
        if (items->item(page)->isHidden()) continue;
        items->setCurrentRow(page);
        QWidget* shown = pages->currentWidget();
        const std::string name = items->item(page)->text().toStdString();
        EXPECT_LE(shown->minimumSizeHint().width(), shown->width()) << name;
        for (const QScrollArea* area : shown->findChildren<QScrollArea*>())
            EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width()) << name;
    }
}

// A Velmora.ini that cannot be written (its disk full) is never passed over in
// silence: closing the menu tells the user once, with the file's name, and
// keeps the stored settings whole. Once there is room again, the same close
// writes them.
TEST(ApplicationMenuOnAFullDisk, TellsThatTheSettingsWereNotSaved) {
    TestFolders folders;
    FullFileSystem disk(folders.path("appdata"));
    if (!disk.available()) GTEST_SKIP() << "mounting a small file system needs root";
    Installation installation{{[](const QString&) {}, QString(), QStringLiteral(VELMORA_PROGRAM_DIR "/")}};
    ASSERT_TRUE(installation.open().ok());
    const QString ini = installation.folders().velmoraIni();
    profile::writeString(ini, "userdata", "costcentre", costcentres::toStoredValue({"Einkauf"}));
    QStringList notices;
    setUserNoticeSink([&](const QString& text) { notices << text; });
    ApplicationMenu menu(installation, nullptr);
    QSignalSpy costCentresSaved(&menu, &ApplicationMenu::costCentresSaved);
    menu.showStoredSettings();
    CostCentreTable table = menu.costCentres().table();
    table.names = QStringList{"Einkauf", "Vertrieb"};
    menu.costCentres().showTable(table);
    const QString notSaved = Localisation::format("client_error_settings_not_saved", {ini});

    disk.fill();
    menu.save();
    EXPECT_EQ(notices, QStringList{notSaved});
    EXPECT_EQ(CostCentreTable::load(ini).definedNames(), QStringList{"Einkauf"});

    disk.empty();
    notices.clear();
    menu.save();
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
    EXPECT_EQ(CostCentreTable::load(ini).definedNames(), (QStringList{"Einkauf", "Vertrieb"}));
    EXPECT_EQ(costCentresSaved.count(), 2);
    setUserNoticeSink({});
}

}  // namespace
