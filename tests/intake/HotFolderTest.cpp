/*
 * Checks how hot folders, links leading into the client PDF folder, come into being in three ways:
 * by HotFolder::create, by the button of HotFolderPage, and by HotFolder::ensureConfigured from a
 * path in the ini file. The tests work on real folders below a temporary "home" and judge a link
 * by saving a file through it. Failures are read from a result key when create is called directly,
 * and from the error log when the configured path is used. Expansion of environment references is
 * tested alone first, then as part of ensureConfigured.
 */
#include "client/intake/EnvironmentReferences.h"
#include "client/intake/HotFolder.h"
#include "client/intake/widgets/HotFolderPage.h"
#include "client/ui/TranslateWindow.h"

#include "common/ProfileFile.h"
#include "platform/KnownFolders.h"

#include "ImportFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// The log tests compare this text literally, so it has to match the logged wording character for
// character.
const QString cannotCreate = QStringLiteral(
    "Der überwachte Ordner konnte leider nicht angelegt werden. Bitte starten Sie diese Software mit "
    "Administrationsrechten und versuchen erneut den überwachten Ordner anzulegen.");
const QString noLinksHere = QStringLiteral(
    "Leider kann an dieser Stelle kein überwachter Ordner erstellt werden. Überwachte Ordner können nur auf "
    "lokalen Festplatten, die mit dem NTFS-Dateisystem formatiert sind, erstellt werden.");

class HotFolderTest : public ImportTest {
protected:
    HotFolderTest() { QDir().mkpath(folders.path("home")); }
    ~HotFolderTest() override {
        // The environment belongs to the whole process, so values set by one test would otherwise
        // reach the next one.
        for (const char* name : {"VELMORA_TEST_HOME", "VELMORA_TEST_EMPTY", "VELMORA_TEST_LONG"}) qunsetenv(name);
    }

    // A hot folder leads into the client PDF folder: what is saved there arrives there.
    void expectLinkToClientPdfFolder(const QString& hotFolder) {
        // With a separator at its end the path would name the folder behind the link, and
        // isSymLink would be false.
        const QFileInfo link(QDir::cleanPath(hotFolder));
        ASSERT_TRUE(link.isSymLink()) << hotFolder.toStdString();
        QFile saved(hotFolder + "/Brief.pdf");
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write("%PDF-1.4");
        // Closing writes out the buffered bytes; read opens the file anew and could otherwise find
        // it empty.
        saved.close();
        EXPECT_EQ(read(layout.clientPdfFolder + "Brief.pdf"), "%PDF-1.4");
    }

    void configure(const QString& hotFolderPath) {
        profile::writeString(layout.velmoraIni(), "assure", "hotfolderpath", hotFolderPath);
    }
};

TEST_F(HotFolderTest, CreationReportsEachOutcomeAndNeverReplacesWhatIsThere) {
    const QString home = folders.path("home");
    // Each row sets up its own situation in prepare, which runs only after home has been emptied.
    // A location that is relative, missing or a file gives the ntfs text; a good location whose
    // name leads into a missing folder gives the restart text.
    const struct {
        const char* situation;
        QString location;
        QString name;
        std::function<void()> prepare;
        QString expectedKey;
    } cases[] = {
        {"no location", "", "Briefe", [] {}, "client_error_fill_both_fields"},
        {"no name", home, "", [] {}, "client_error_fill_both_fields"},
        {"folder there", home, "Briefe", [&] { QDir().mkpath(home + "/Briefe"); }, "client_error_hotfolder_exists"},
        {"file there", home, "Briefe", [&] { write("home/Briefe", "text"); }, "client_error_hotfolder_exists"},
        {"link leading nowhere there", home, "Briefe", [&] { QFile::link(folders.path("gone"), home + "/Briefe"); },
         "client_error_hotfolder_exists"},
        {"relative location", "home", "Briefe", [] {}, "client_error_hotfolder_ntfs"},
        {"missing location", folders.path("missing"), "Briefe", [] {}, "client_error_hotfolder_ntfs"},
        {"location is a file", folders.path("file.txt"), "Briefe", [&] { write("file.txt", "text"); },
         "client_error_hotfolder_ntfs"},
        {"name in a missing folder", home, "missing/Briefe", [] {}, "client_error_hotfolder_restart"},
        {"new", home, "Briefe", [] {}, "client_text_hotfolder_created"},
        {"new, location with separator", home + '/', "Briefe", [] {}, "client_text_hotfolder_created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // Removes a link from the previous row without following it, so the client PDF folder
        // behind it stays.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        c.prepare();
        // QDir::System is needed to list a link whose target is missing; without it that row would
        // compare lists lacking the link.
        const QStringList before = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        // Empty unless Briefe is already a link, which is so only in the row with the link leading
        // nowhere.
        const QString symLinkTarget = QFileInfo(home + "/Briefe").symLinkTarget();

        const HotFolder::CreateResult result = HotFolder::create(c.location, c.name, layout.clientPdfFolder);

        EXPECT_EQ(HotFolder::resultTextKey(result), c.expectedKey);
        if (result == HotFolder::CreateResult::Created) {
            expectLinkToClientPdfFolder(home + "/Briefe");
            continue;
        }
        // Nothing made, nothing replaced, no probe link left behind.
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        // The list of names can't tell a replaced link from the old one, so the target is compared
        // as well.
        EXPECT_EQ(QFileInfo(home + "/Briefe").symLinkTarget(), symLinkTarget);
    }
}

TEST_F(HotFolderTest, CreationReportsAnUnexpectedErrorWhenTheClientPdfFolderCannotBeMade) {
    // Here "spool" is a regular file, so no folder can be made below it, whatever rights the test
    // runs with.
    const QString blocked = write("spool") + "/client/pdf/";
    const HotFolder::CreateResult result = HotFolder::create(folders.path("home"), "Briefe", blocked);
    EXPECT_EQ(HotFolder::resultTextKey(result), "client_error_hotfolder_unknown");
    EXPECT_FALSE(QFileInfo(folders.path("home/Briefe")).isSymLink());
}

TEST_F(HotFolderTest, ThePageCreatesTheNamedHotFolderInTheChosenLocation) {
    HotFolderPage page(layout);
    translateWindow(&page);
    auto* name = page.findChild<QLineEdit*>("HotFolderEdit");
    EXPECT_EQ(name->text(), Localisation::text("client_label_hotfolder_default"));
    page.findChild<QLineEdit*>("HotFolderDirectoryEdit")->setText(folders.path("home"));

    // click() runs the connected slots before it returns, so the notice can be checked without
    // waiting.
    page.findChild<QPushButton*>("bsSkinButton4")->click();

    EXPECT_EQ(notices, QStringList{Localisation::text("client_text_hotfolder_created")});
    expectLinkToClientPdfFolder(folders.path("home/") + name->text());
}

TEST_F(HotFolderTest, EnvironmentReferencesOfBothFormsAreExpanded) {
    qputenv("VELMORA_TEST_HOME", "/home/erika");
    // Set but empty differs from unset: the empty variable vanishes from the text, while a
    // reference to an unset one stays as written.
    qputenv("VELMORA_TEST_EMPTY", "");
    // Braces end the name where letters follow directly. The folders known from Windows are filled
    // in only for the percent form: $USERPROFILE stays as it is, and %HomeDrive%%HOMEPATH%
    // together give the home folder once.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"%VELMORA_TEST_HOME%/Briefe", "/home/erika/Briefe"},
        {"$VELMORA_TEST_HOME/Briefe", "/home/erika/Briefe"},
        {"${VELMORA_TEST_HOME}Briefe", "/home/erikaBriefe"},
        {"$VELMORA_TEST_HOME$VELMORA_TEST_HOME", "/home/erika/home/erika"},
        {"%VELMORA_TEST_EMPTY%/Briefe", "/Briefe"},
        {"%VELMORA_TEST_UNSET%/Briefe", "%VELMORA_TEST_UNSET%/Briefe"},
        {"$VELMORA_TEST_UNSET/${VELMORA_TEST_UNSET}", "$VELMORA_TEST_UNSET/${VELMORA_TEST_UNSET}"},
        {"100% sicher, 5$ bar", "100% sicher, 5$ bar"},
        // The Windows folders a value written on Windows names, where no such variable is set.
        {"%USERPROFILE%/Briefe", QDir::homePath() + "/Briefe"},
        {"%HomeDrive%%HOMEPATH%/Briefe", QDir::homePath() + "/Briefe"},
        {"%APPDATA%/Briefe", platform::roamingAppDataRoot() + "/Briefe"},
        {"$USERPROFILE/Briefe", "$USERPROFILE/Briefe"},
    };
    // A real variable of such a name would hide the substitutes; HomeDrive is listed separately
    // because names are case-sensitive here.
    for (const char* windowsName : {"USERPROFILE", "HOMEDRIVE", "HOMEPATH", "HomeDrive", "APPDATA"})
        qunsetenv(windowsName);
    for (const auto& c : cases) EXPECT_EQ(expandEnvironmentReferences(c.text), c.expected) << c.text.toStdString();
}

TEST_F(HotFolderTest, StartCreatesTheConfiguredHotFolderWithItsEnvironmentReferencesExpanded) {
    qputenv("VELMORA_TEST_HOME", folders.path("home").toLocal8Bit());
    for (const char* configured :
         {"%VELMORA_TEST_HOME%/Briefe", "$VELMORA_TEST_HOME/Briefe", "${VELMORA_TEST_HOME}/Briefe/"}) {
        SCOPED_TRACE(configured);
        // Removes only the link, not its target. Otherwise the second form would find the link of
        // the first and prove nothing.
        QFile::remove(folders.path("home/Briefe"));
        configure(configured);

        HotFolder::ensureConfigured(layout.velmoraIni(), layout.clientPdfFolder);

        expectLinkToClientPdfFolder(folders.path("home/Briefe"));
    }
    EXPECT_EQ(errorLog(), "");
}

// The value as a user of the Windows client writes it: the profile folder is the home folder here.
TEST_F(HotFolderTest, StartCreatesAHotFolderWrittenForWindowsInTheHomeFolder) {
    // QDir::homePath() follows HOME, so pointing it at the temporary folder keeps the link out of
    // the user's real home.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", folders.path("home").toLocal8Bit());
    qunsetenv("USERPROFILE");
    configure("%USERPROFILE%\\Briefe");

    HotFolder::ensureConfigured(layout.velmoraIni(), layout.clientPdfFolder);

    // Put back before the checks, so later tests get the real home however these turn out.
    qputenv("HOME", home);
    expectLinkToClientPdfFolder(folders.path("home/Briefe"));
    EXPECT_EQ(errorLog(), "");
}

TEST_F(HotFolderTest, StartUsesAnExpansionOf260CharactersOrMoreUnexpanded) {
    const QString home = folders.path("home/");
    // The limit counts the whole expanded path. If home has 20 characters, the variable gets 239
    // for a length of 259 and is expanded; with 240 the length is 260, and the link is literally
    // named %VELMORA_TEST_LONG%.
    const struct {
        qsizetype expandedLength;
        QString expectedHotFolder;
    } cases[] = {
        {259, home + QString(259 - home.size(), u'x')},
        {260, home + "%VELMORA_TEST_LONG%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expandedLength);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        qputenv("VELMORA_TEST_LONG", QByteArray(c.expandedLength - home.size(), 'x'));
        configure(home + "%VELMORA_TEST_LONG%");

        HotFolder::ensureConfigured(layout.velmoraIni(), layout.clientPdfFolder);

        // Exactly one entry may be there, so a link under the other name would fail too.
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(c.expectedHotFolder).fileName()});
        EXPECT_TRUE(QFileInfo(c.expectedHotFolder).isSymLink());
    }
}

TEST_F(HotFolderTest, StartLeavesAnExistingFolderAlone) {
    write("home/Briefe/Brief.pdf");
    configure(folders.path("home/Briefe"));

    HotFolder::ensureConfigured(layout.velmoraIni(), layout.clientPdfFolder);

    // An ordinary folder at the configured path is accepted silently at start, whereas
    // HotFolder::create reports it as existing.
    EXPECT_FALSE(QFileInfo(folders.path("home/Briefe")).isSymLink());
    EXPECT_TRUE(QFile::exists(folders.path("home/Briefe/Brief.pdf")));
    EXPECT_EQ(errorLog(), "");
}

TEST_F(HotFolderTest, StartDoesNothingWithoutAConfiguredHotFolder) {
    HotFolder::ensureConfigured(layout.velmoraIni(), layout.clientPdfFolder);
    // Even the client PDF folder isn't made when no path is configured.
    EXPECT_FALSE(QFileInfo::exists(layout.clientPdfFolder));
    EXPECT_EQ(errorLog(), "");
}

TEST_F(HotFolderTest, StartLogsAHotFolderThatCannotBeCreated) {
    // QFileInfo::exists() is false for a link without its target, so the last row looks like a
    // free name although creating a link there fails.
    const struct {
        const char* situation;
        QString configured;
        std::function<void()> prepare;
        QString expectedLog;
    } cases[] = {
        {"location missing", folders.path("missing/Briefe"), [] {}, noLinksHere},
        {"relative path", "Briefe", [] {}, noLinksHere},
        {"link leading nowhere there", folders.path("home/Briefe"),
         [&] { QFile::link(folders.path("gone"), folders.path("home/Briefe")); }, cannotCreate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // The first two rows expect the same text, so an old entry could pass for a new one.
        QFile::remove(layout.appDataFolder + "errorlog.txt");
        c.prepare();
        configure(c.configured);

        HotFolder::ensureConfigured(layout.velmoraIni(), layout.clientPdfFolder);

        // Only the end of the log is compared, since text of the log's own stands before the
        // message.
        EXPECT_TRUE(errorLog().endsWith(": " + c.expectedLog + "\r\n")) << errorLog().toStdString();
    }
    // The link prepared by the last row must still lead to its old target.
    EXPECT_EQ(QFileInfo(folders.path("home/Briefe")).symLinkTarget(), folders.path("gone"));
}

}  // namespace
