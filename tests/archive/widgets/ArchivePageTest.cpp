/*
 * Tests the archive page and the copies made of letters checked in the register. The page tests
 * store settings in an ini file, load them into the page with a given list of printers and look at
 * the widgets, or go the other way and save. The remaining tests use the composer fixture with its
 * database to look at the context menu's commands and to export letters as files.
 */
#include "client/archive/ArchiveSettings.h"
#include "client/archive/widgets/ArchivePage.h"
#include "client/archive/LetterCopies.h"
#include "client/archive/widgets/CheckedLetterCopies.h"
#include "client/base/Localisation.h"
#include "client/ui/UserNotice.h"
#include "common/ProfileFile.h"

#include "WidgetTestApplication.h"
#include "composition/ComposerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Declares ini before page, since the page is constructed with that path. Notices are collected
// through the global sink, which the destructor empties because it captures this fixture.
class ArchivePageTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString ini = folders.path("Velmora.ini");
    ArchivePage page{ini};
    QStringList notices;

    ArchivePageTest() {
        Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv");
        Localisation::setLanguage("de");
        setUserNoticeSink([this](const QString& text) { notices << text; });
    }
    ~ArchivePageTest() override { setUserNoticeSink({}); }

    template <typename T>
    T* child(const char* name) {
        return page.findChild<T*>(name);
    }
};

TEST_F(ArchivePageTest, AStoredPrinterOrFolderThatIsGoneIsNotOffered) {
    // The last three columns are the expected state. A printer missing from the offered list
    // unchecks printing and selects the default printer, while a missing folder unchecks saving
    // and clears the path; neither affects the other.
    const struct {
        const char* name;
        const char* storedPrinter;
        bool folderExists;
        bool printChecked;
        const char* printer;
        bool saveChecked;
    } cases[] = {
        {"both there", "Büro 2", true, true, "Büro 2", true},
        {"printer gone", "Alt", true, false, "Standard", true},
        {"no printer stored", "", true, false, "Standard", true},
        {"folder gone", "Büro 2", false, true, "Büro 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = folders.path("archiv");
        // The cases share one path, so the folder is created or removed each time, whatever the
        // case before left behind.
        c.folderExists ? (void)QDir().mkpath(folder) : (void)QDir(folder).removeRecursively();
        ArchiveSettings{true, QString::fromUtf8(c.storedPrinter), false, 2, 1, 0, 0, true, folder}.save(ini);

        // The printers are passed in, so the result does not depend on those installed on the
        // machine. "Alt" and the empty name are not among them.
        page.load({"Standard", "Büro 2"}, "Standard");

        EXPECT_EQ(child<QCheckBox>("PrintArchivCheckBox")->isChecked(), c.printChecked);
        EXPECT_EQ(child<QComboBox>("PrinterComboBox")->currentText(), QString::fromUtf8(c.printer));
        EXPECT_EQ(child<QCheckBox>("SaveArchivCheckBox")->isChecked(), c.saveChecked);
        EXPECT_EQ(child<QLineEdit>("SaveArchivDirectoryEdit")->text(), c.folderExists ? folder : QString());
    }
}

TEST_F(ArchivePageTest, SavingRefusesACheckedCopyWithoutAnExistingFolder) {
    page.load({"Standard"}, "Standard");
    child<QCheckBox>("SaveArchivCheckBox")->setChecked(true);
    // No folder at all and a folder that does not exist are both refused, each with its own
    // notice, and the second notice names the path.
    for (const QString& folder : {QString(), folders.path("fehlt")}) {
        child<QLineEdit>("SaveArchivDirectoryEdit")->setText(folder);
        child<QPushButton>("SaveArchivSettingsButton")->click();
    }
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].contains(folders.path("fehlt"))) << notices.join(" / ").toStdString();
    // A refused save writes nothing, not even the settings that were in order.
    EXPECT_FALSE(QFile::exists(ini));

    child<QLineEdit>("SaveArchivDirectoryEdit")->setText(folders.path());
    child<QComboBox>("PrintQualityComboBox")->setCurrentIndex(3);
    EXPECT_TRUE(page.save());
    // The fallback of -1 is no index of the combo box, so a missing entry cannot pass for a stored
    // 3.
    EXPECT_EQ(profile::readInt(ini, "print", "quality", -1), 3);
    EXPECT_EQ(profile::readString(ini, "archiv", "savetodirectorypath"), folders.path());
}

// The register's context menu is filled after the window was translated: its
// copy commands carry their texts, not their keys.
TEST_F(ComposerTest, CopyCommandsOfTheContextMenuShowTheirTexts) {
    Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv");
    Localisation::setLanguage("de");
    QWidget window;
    QMenu menu;
    new CheckedLetterCopies(menu, window, dbPath, environment, [] { return QList<RegisterRow>(); }, [] { return 0; });
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), Localisation::text("client_menue_export"));
    EXPECT_EQ(items[1]->text(), Localisation::text("client_menue_print"));
    // The comparisons above would also hold if the lookup itself gave back a marked key, so the
    // leading "~" is ruled out separately.
    EXPECT_FALSE(items[0]->text().startsWith('~'));
}

// The export of checked letters: each letter's file export version, named by
// its recipient, in register order.
TEST_F(ComposerTest, CheckedLettersAreExportedAsTheirFileExportVersions) {
    // The first mailing refers to this paper by its number 7; the second has none.
    storePaper(7, overlayPdf({"PAPIER 1"}).toBytes(), std::nullopt);
    storeMailing(db, {1, 1, letterPdf("A", 1), {}, {}, {}, 7});
    storeMailing(db, {2, 2, letterPdf("B", 2)});
    const QString folder = folders.path("export");
    QDir().mkpath(folder);
    const LetterCopyTarget first{1, "Erika Mustermann * Köln"};
    const LetterCopyTarget second{2, "Max Muster"};

    QStringList written;
    // The first letter is listed twice, so its third place in the results must get a new name
    // instead of replacing the file from the first.
    for (const LetterCopyResult& result : exportLetters(db, {first, second, first}, folder, environment, 10))
        written << result.file;

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    ASSERT_EQ(written.size(), 3);
    // The asterisk is dropped after the spaces were reduced, which leaves the two spaces around
    // it.
    EXPECT_EQ(QFileInfo(written[0]).fileName(), today + " - Erika Mustermann  Köln.pdf");
    EXPECT_EQ(QFileInfo(written[2]).fileName(), today + " - Erika Mustermann  Köln (1).pdf");
    PdfObject copy;
    ASSERT_TRUE(copy.loadFromFile(written[0]));
    // The exported page carries the paper's text as well as the letter's, so the file is the
    // composed version and not the stored PDF.
    EXPECT_EQ(pages(copy), QStringList{"PAPIER 1|A 1|DM"});
    ASSERT_TRUE(copy.loadFromFile(written[1]));
    EXPECT_EQ(copy.pageCount(), 2);
}

}  // namespace
