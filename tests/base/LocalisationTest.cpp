/*
 * Runs the static functions of Localisation against small CSV tables written to a test folder and
 * compares the results with literal texts. Tests of texts usually load a table, pick a language
 * and then call text, format, translateMarked or languages. The chosen language and the loaded
 * table belong to the whole process, not to a fixture, so a test that needs a table loads its own.
 * What Localisation reports goes through Log into errorlog.txt, which some tests read back to
 * count or search entries.
 */
#include "client/base/Localisation.h"
#include "client/base/Log.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTime>

#include <gtest/gtest.h>

#include <thread>

namespace {

// CRLF records as a Windows editor writes them; the quoted cell holds a comma,
// a doubled quote and a bare line break.
const QString sampleTable = QStringLiteral(
    "parameter,de,en\r\n"
    "client_language,Deutsch,English\r\n"
    "greeting,Hallo,Hello\r\n"
    "greeting,Zweite Zeile,Second row\r\n"
    "empty,,x\r\n"
    "short_row\r\n"
    "quoted,\"Zeile 1\nZeile 2, mit \"\"Zitat\"\"\",x\r\n"
    "folder,Ordner %1$s fehlt,\r\n"
    "folder_capital,Ordner %1$S fehlt,\r\n"
    "four,%4$s-%3$s-%2$s-%1$s,\r\n");

class LocalisationTest : public ::testing::Test {
protected:
    // Sets again what an earlier test may have left behind in the process. The table is not reset
    // here, so a test must call load before it relies on any text.
    void SetUp() override {
        Log::setFolder(folders.path("appdata") + '/');
        Localisation::setLanguage("de");
    }

    // Takes raw bytes and opens the file without text mode, so encoding and line ends reach the
    // loader exactly as given. Each call truncates and rewrites the same file, which lets one test
    // load several tables in turn. The file is closed before loading so that no bytes are still
    // buffered.
    bool loadTable(const QByteArray& bytes) {
        const QString path = folders.path("lang.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return Localisation::load(path);
    }

    // A log that was never created reads as empty text, so "nothing logged" needs no special case.
    // Line ends stay CRLF because the file is not opened in text mode.
    QString errorLog() const {
        QFile file(folders.path("appdata/errorlog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // GoogleTest builds a new fixture for each test, and this object with it; the tests that count
    // log entries rely on starting without old ones.
    TestFolders folders;
};

struct LookupCase {
    const char* language;
    const char* key;
    QString expected;
};

// Dates and times follow the program's language, whatever the system's locale,
// with four-digit years.
TEST_F(LocalisationTest, GermanDatesWhateverTheSystemLocale) {
    // The samples tell the formats apart: 15 cannot be a month, 16 shows the 24-hour clock, and 05
    // and 09 show the leading zeros. A null time skips that check.
    const struct {
        const char* language;
        const char* date;
        const char* time;
        const char* january;
    } cases[] = {
        {"de", "15.12.2026", "16:05:09", "Januar"},
        {"en", "12/15/2026", nullptr, "January"},  // the space before "PM" differs between CLDR versions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Localisation::setLanguage(c.language);
        EXPECT_EQ(QDate(2026, 12, 15).toString(Localisation::dateFormat()), c.date);
        if (c.time) EXPECT_EQ(QTime(16, 5, 9).toString(Localisation::timeFormat(true)), c.time);
        // A default-constructed QLocale uses the application's default locale, so this holds only
        // if setLanguage changes that default too.
        EXPECT_EQ(QLocale().monthName(1), c.january);
    }
    Localisation::setLanguage("de");
    EXPECT_EQ(Localisation::timeFormat(false), "HH:mm");
}

TEST_F(LocalisationTest, LooksUpTheFirstRowOfAKeyInTheCurrentLanguage) {
    ASSERT_TRUE(loadTable(sampleTable.toUtf8()));
    const LookupCase cases[] = {
        {"de", "greeting", "Hallo"},  // the first of two rows wins
        {"en", "greeting", "Hello"},     {"de", "empty", ""},
        {"de", "short_row", ""},         {"de", "quoted", "Zeile 1\nZeile 2, mit \"Zitat\""},
        {"fr", "greeting", "!greeting"},  // no column for the language
        {"de", "unknown", "!unknown"},
    };
    for (const LookupCase& c : cases) {
        // The language changes after the table was loaded, so one load must serve every column.
        Localisation::setLanguage(c.language);
        // An empty or absent cell gives an empty text, while a missing row or column gives the key
        // behind an exclamation mark.
        EXPECT_EQ(Localisation::text(c.key), c.expected) << c.language << " " << c.key;
    }
    EXPECT_EQ(errorLog(), QString()) << "a missing key or language is not an error";
}

// The tilde marks a key only as the first character; further inside, the caption comes back
// unchanged.
TEST_F(LocalisationTest, TranslatesOnlyMarkedCaptions) {
    ASSERT_TRUE(loadTable(sampleTable.toUtf8()));
    EXPECT_EQ(Localisation::translateMarked("~greeting"), "Hallo");
    EXPECT_EQ(Localisation::translateMarked("Briefpapier"), "Briefpapier");
    EXPECT_EQ(Localisation::translateMarked("Gruß ~greeting"), "Gruß ~greeting");
}

struct FormatCase {
    const char* key;
    QStringList args;
    QString expected;
};

// Arguments count from one, so "four" with a, b, c, d becomes d-c-b-a. A capital S fills just like
// a small one and leaves the case of the argument alone. Filling is a single pass: with "%2$s" and
// "b", a second pass would turn "Ordner %2$s fehlt" into "Ordner b fehlt".
TEST_F(LocalisationTest, FormatFillsPositionalPlaceholders) {
    ASSERT_TRUE(loadTable(sampleTable.toUtf8()));
    const FormatCase cases[] = {
        {"folder", {"C:\\x"}, "Ordner C:\\x fehlt"},
        {"folder_capital", {"C:\\x"}, "Ordner C:\\x fehlt"},
        {"four", {"a", "b", "c", "d"}, "d-c-b-a"},
        {"folder", {"%2$s", "b"}, "Ordner %2$s fehlt"},  // an argument is not filled again
        {"greeting", {}, "Hallo"},
        {"unknown", {"x"}, "!unknown"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(Localisation::format(c.key, c.args), c.expected) << c.key;
}

TEST_F(LocalisationTest, PlaceholderWithoutArgumentStaysVisibleAndIsLoggedOnce) {
    ASSERT_TRUE(loadTable(sampleTable.toUtf8()));
    EXPECT_EQ(Localisation::format("folder", {}), "Ordner %1$s fehlt");
    EXPECT_EQ(Localisation::format("four", {"a", "b", "c"}), "%4$s-c-b-a");
    EXPECT_EQ(Localisation::format("four", {"a", "b", "c"}), "%4$s-c-b-a");
    // The two identical calls above must share one entry. The quotes belong to the search so that
    // only the key as the message names it is counted.
    EXPECT_EQ(errorLog().count("\"four\""), 1) << errorLog().toStdString();
    EXPECT_EQ(errorLog().count("\"folder\""), 1) << errorLog().toStdString();
}

TEST_F(LocalisationTest, ListsOneLanguagePerColumn) {
    ASSERT_TRUE(loadTable(sampleTable.toUtf8()));
    // The name comes from the client_language row and the code from the header, in column order.
    const QList<LanguageEntry> expected = {{"Deutsch", "de"}, {"English", "en"}};
    EXPECT_EQ(Localisation::languages(), expected);

    // A header without language columns is still a valid table; it replaces the first one and
    // leaves no languages.
    ASSERT_TRUE(loadTable("parameter\r\nclient_language\r\n"));
    EXPECT_TRUE(Localisation::languages().isEmpty());
}

QByteArray encode(const QString& text, QStringConverter::Encoding encoding, bool byteOrderMark) {
    QStringEncoder encoder(encoding,
                           byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // The call yields a lazy result that refers to the encoder; converting it to QByteArray in the
    // return happens while the encoder still exists.
    return encoder(text);
}

TEST_F(LocalisationTest, ReadsEveryAcceptedEncoding) {
    const QString table = QStringLiteral("parameter,de\r\nclient_text_update,Größe „5 €“\r\n");
    // The Windows-1252 bytes are not valid UTF-8, and the quotation marks and euro sign would be
    // control characters in Latin-1, so neither reading gives the expected text. That literal is
    // split because a hex escape swallows following hex digits, here the "e" and the "5".
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", encode(table, QStringConverter::Utf8, false)},
        {"UTF-8 with BOM", encode(table, QStringConverter::Utf8, true)},
        {"UTF-16LE with BOM", encode(table, QStringConverter::Utf16LE, true)},
        {"UTF-16BE with BOM", encode(table, QStringConverter::Utf16BE, true)},
        {"Windows-1252",
         "parameter,de\r\nclient_text_update,Gr\xF6\xDF"
         "e \x84"
         "5 \x80\x93\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loadTable(c.bytes)) << c.name;
        EXPECT_EQ(Localisation::text("client_text_update"), "Größe „5 €“") << c.name;
    }
}

// A faulty table is refused as a whole: without a "parameter" header even the intact row for
// client_text_update is not found.
TEST_F(LocalisationTest, UnreadableTableGivesMarkedKeysAndLogs) {
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;  // nothing: no file at all
    } cases[] = {
        {"missing file", std::nullopt},
        {"empty file", QByteArray()},
        {"no parameter column", "key,de\r\nclient_text_update,Update\r\n"},
        {"unterminated quote", "parameter,de\r\nclient_text_update,\"Update\r\n"},
        {"text after closing quote", "parameter,de\r\nclient_text_update,\"Up\"date\r\n"},
    };
    for (const auto& c : cases) {
        const bool loaded = c.bytes ? loadTable(*c.bytes) : Localisation::load(folders.path("nowhere/lang.csv"));
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(Localisation::text("client_text_update"), "!client_text_update") << c.name;
        EXPECT_EQ(Localisation::format("client_text_update", {}), "!client_text_update") << c.name;
        EXPECT_TRUE(Localisation::languages().isEmpty()) << c.name;
    }
    // Unlike a key missing from a good table, a lookup without a usable table is logged, with the
    // key and the current language.
    EXPECT_TRUE(
        errorLog().contains("Beim Abrufen des Sprachbausteins \"client_text_update\" in der "
                            "Sprache \"de\" ist ein Fehler aufgetreten"));
}

TEST_F(LocalisationTest, UnreadableTableLogsEachKeyOnce) {
    EXPECT_FALSE(Localisation::load(folders.path("nowhere/lang.csv")));
    for (int paint = 0; paint < 100; ++paint) {
        Localisation::text("client_header_recipient");
        Localisation::text("client_header_pages");
    }
    // Every entry ends in CRLF, so this counts entries: 200 lookups of two keys leave two, and the
    // failed load adds none of its own.
    EXPECT_EQ(errorLog().count("\r\n"), 2) << errorLog().toStdString();
}

TEST_F(LocalisationTest, ConcurrentLookupsSeeTheSameTexts) {
    ASSERT_TRUE(loadTable(sampleTable.toUtf8()));
    // Each thread counts mismatches in its own integer, which needs no lock; the totals are read
    // only after both joins. Hits, misses and filled placeholders are mixed to cover the different
    // paths.
    auto lookUp = [](int& wrong) {
        for (int round = 0; round < 20000; ++round) {
            if (Localisation::text("greeting") != "Hallo") ++wrong;
            if (Localisation::text("unknown") != "!unknown") ++wrong;
            if (Localisation::format("four", {"a", "b", "c", "d"}) != "d-c-b-a") ++wrong;
        }
    };
    int wrongFirst = 0;
    int wrongSecond = 0;
    std::thread first(lookUp, std::ref(wrongFirst));
    std::thread second(lookUp, std::ref(wrongSecond));
    first.join();
    second.join();
    EXPECT_EQ(wrongFirst, 0);
    EXPECT_EQ(wrongSecond, 0);
}

}  // namespace
