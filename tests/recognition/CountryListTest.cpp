/*
 * Checks how the country list regions.csv gets from the program folder into the application data
 * folder and from there into memory, and which bytes count as such a list. EnsureCountryList fills
 * a list that outlives the single call, loadedCountryList returns it and discardCountryList
 * empties it. Because that list is shared by the whole test process, the fixture discards it
 * before and after each test. The last test needs no folders and passes bytes straight to
 * isCountryListText.
 */
#include "client/recognition/CountryList.h"
#include "client/recognition/RegionDetection.h"

#include "client/base/Log.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Compared as a whole with the error text of a failed copy, so a change of wording in the client
// must be repeated here.
const QString copyFailedNotice = QString::fromUtf8(
    "Die Datei regions.csv konnte nicht in das Anwendungsdateienverzeichnis kopiert werden. "
    "Bitte stellen Sie vor dem Start dieser Software eine Internetverbindung her.");

class CountryListTest : public ::testing::Test {
public:
    // Static and public so that the plain TEST at the end can read the shipped list without a
    // fixture object. A missing file gives the same empty array as an empty one.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

protected:
    // Must stay above programFolder and appData: members are initialised in the order of
    // declaration, and both call folders.path().
    TestFolders folders;
    QString programFolder = folders.path("program/");
    QString appData = folders.path("appdata/velmora/sandbox/");
    QString error;

    // Creates the directories only, so each test decides by its own write() calls which of the two
    // copies of regions.csv exists.
    void SetUp() override {
        discardCountryList();
        QDir().mkpath(programFolder + "res");
        QDir().mkpath(appData);
    }
    // The log folder is reset as well, because one test points it at its own application data
    // folder and later tests would go on using it.
    void TearDown() override {
        discardCountryList();
        Log::setFolder(QString());
    }

    // A failed ASSERT leaves only this helper, not the calling test. WriteOnly truncates, so a
    // second write to the same path replaces the first content.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool ensure() { return EnsureCountryList(programFolder, appData, &error); }
};

TEST_F(CountryListTest, CopiesTheShippedListWhenMissing) {
    const QByteArray shipped = "Frankreich\r\n\xC3\x96sterreich\r\n\r\nSchweiz\n";
    // UTF-8 without a mark, mixed line ends and a blank line: the copy must keep these bytes
    // exactly, while the loaded list has three names and no empty entry.
    write(programFolder + "res/regions.csv", shipped);
    ASSERT_TRUE(ensure());
    EXPECT_EQ(contents(appData + "regions.csv"), shipped);
    EXPECT_EQ(loadedCountryList(), (QStringList{"Frankreich", QString::fromUtf8("Österreich"), "Schweiz"}));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(CountryListTest, KeepsTheListOfTheApplicationDataFolder) {
    write(programFolder + "res/regions.csv", "Frankreich\r\n");
    write(appData + "regions.csv", "Italien\r\n");
    ASSERT_TRUE(ensure());
    EXPECT_EQ(loadedCountryList(), QStringList{"Italien"});
    EXPECT_EQ(contents(appData + "regions.csv"), "Italien\r\n");
}

TEST_F(CountryListTest, LoadsOnceUntilDiscarded) {
    write(appData + "regions.csv", "Italien\r\n");
    ASSERT_TRUE(ensure());
    // The file now says Spanien, yet the next ensure() succeeds with the list already in memory.
    // Only discarding makes it read the file again.
    write(appData + "regions.csv", "Spanien\r\n");
    ASSERT_TRUE(ensure());
    EXPECT_EQ(loadedCountryList(), QStringList{"Italien"});

    discardCountryList();
    EXPECT_TRUE(loadedCountryList().isEmpty());
    ASSERT_TRUE(ensure());
    EXPECT_EQ(loadedCountryList(), QStringList{"Spanien"});
}

TEST_F(CountryListTest, ReadsByteOrderMarksAndWindows1252) {
    // All letters here exist in Windows-1252 too. There Ö is the single byte D6, and followed by
    // an s that is not valid UTF-8, which is what tells the two encodings apart when there is no
    // mark.
    const QString names = QString::fromUtf8("Österreich\r\nSão Tomé und Príncipe\r\n");
    const QByteArray encodings[] = {
        QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(names),
        QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::WriteBom)(names),
        QStringEncoder("windows-1252")(names),
    };
    for (const QByteArray& bytes : encodings) {
        // Without this the second and third encoding would pass on the list loaded in the first
        // round, without their bytes being read.
        discardCountryList();
        write(appData + "regions.csv", bytes);
        ASSERT_TRUE(ensure());
        EXPECT_EQ(loadedCountryList(),
                  (QStringList{QString::fromUtf8("Österreich"), QString::fromUtf8("São Tomé und Príncipe")}));
    }
}

TEST_F(CountryListTest, ShippedListNamesCountriesAbroadButNotGermany) {
    // Takes the list from the source tree instead of the fixture's program folder. The application
    // data folder is still empty, so the list is copied there first.
    ASSERT_TRUE(EnsureCountryList(VELMORA_SOURCE_DIR "/", appData));
    const QStringList shipped = loadedCountryList();
    const AddressPattern pattern(R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)");
    for (const char* country : {"ÖSTERREICH", "Schweiz", "FRANKREICH", "Vereinigtes Königreich", "USA", "España"}) {
        SCOPED_TRACE(country);
        EXPECT_EQ(DetectRegion(shipped, QString::fromUtf8(country), "Hauptstraße 1", pattern), region::abroad);
    }
    // Below a street line a listed Germany would count as abroad, as a case in RegionDetectionTest
    // shows. Getting noAddress therefore proves that the shipped list does not contain it.
    for (const char* germany : {"DEUTSCHLAND", "Germany", "Bundesrepublik Deutschland"}) {
        SCOPED_TRACE(germany);
        EXPECT_EQ(DetectRegion(shipped, germany, "Hauptstraße 1", pattern), region::noAddress);
    }
}

TEST_F(CountryListTest, CopyFailureGivesTheUsersTextAndLoadsNothing) {
    // Neither folder holds a regions.csv, so there is nothing to copy from.
    ASSERT_FALSE(ensure());
    EXPECT_EQ(error, copyFailedNotice);
    EXPECT_TRUE(loadedCountryList().isEmpty());
    EXPECT_FALSE(QFile::exists(appData + "regions.csv"));
}

TEST_F(CountryListTest, UnreadableListIsLoggedAndLoadsNothing) {
    // Has to come before ensure(), since the last check looks for the entry in errorlog.txt of
    // this folder.
    Log::setFolder(appData);
    QDir().mkpath(appData + "regions.csv");  // exists, but cannot be read as a file
    ASSERT_FALSE(ensure());
    EXPECT_TRUE(error.contains("regions.csv")) << error.toStdString();
    EXPECT_TRUE(loadedCountryList().isEmpty());
    EXPECT_TRUE(contents(appData + "errorlog.txt").contains("regions.csv"));
}

// A new list from the service is taken only when this reader can use it.
TEST(CountryListTextTest, AcceptsListsOfNamesInEveryEncodingTheReaderKnows) {
    // The comma in the last name belongs to the name: a line is not split there, whereas a tab in
    // a line makes the list unacceptable.
    const QString names = QString::fromUtf8("Österreich\r\nSão Tomé und Príncipe\r\n\r\nKorea, Republik\n");
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"shipped list", CountryListTest::contents(VELMORA_SOURCE_DIR "/res/regions.csv"), true},
        {"UTF-16 with mark", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(names), true},
        {"UTF-8 with mark", QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::WriteBom)(names), true},
        {"Windows-1252", QStringEncoder("windows-1252")(names), true},
        {"UTF-16 without mark", QStringEncoder(QStringEncoder::Utf16LE)(names), false},
        {"one name, no line end", "Italien", true},
        {"nothing", "", false},
        {"blank lines only", "\r\n\n", false},
        {"XML", "<?xml version=\"1.0\"?>\n<laender/>\n", false},
        {"tab-separated columns", "Italien\tIT\n", false},
        {"a name of 101 characters", QByteArray(101, 'a'), false},
        {"a name of 100 characters", QByteArray(100, 'a'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString defect;
        EXPECT_EQ(isCountryListText(c.bytes, &defect), c.accepted) << defect.toStdString();
        // A reason is given exactly when the bytes are refused. The string is new in each round,
        // so no text is carried over from an earlier case.
        EXPECT_EQ(defect.isEmpty(), c.accepted);
    }
}

}  // namespace
