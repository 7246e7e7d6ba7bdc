#include "client/app/ApplicationMenu.h"

#include "client/archive/ArchiveSettings.h"
#include "client/operations/Installation.h"
#include "client/register/CostCentreSettings.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QDir>
#include <QSignalSpy>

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

}  // namespace
