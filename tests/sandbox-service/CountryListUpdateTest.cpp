// The country list kept equal to the sandbox's: fetched only when the
// fingerprints differ, taken only when it is a country list of sensible size,
// written whole, and the list in memory discarded.
#include "client/service/CountryListUpdate.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/recognition/CountryList.h"

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "service/CancellingTransferRunner.h"
#include "service/ScopedEnvironment.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray oldList = "Frankreich\r\nItalien\r\n";
// The old list with two names added. The capital umlaut is written as its two UTF-8 bytes, so the
// content does not depend on the encoding of the source file.
const QByteArray newList = "Frankreich\r\nItalien\r\n\xC3\x96sterreich\r\nSchweiz\r\n";
const QString listPath = QStringLiteral("/client-software/destlist.csv");

// Gives lower-case hex digits; the case with an upper-case fingerprint builds on that.
QString md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// WriteOnly truncates an existing file, so a repeated call replaces the content. The data is on
// disk when the function returns, because the local QFile closes on leaving.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class CountryListUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
        QDir().mkpath(appData);
        QDir().mkpath(programFolder + "res");
        Log::setFolder(appData);
        // The loaded list belongs to the process and not to this object. It is discarded before
        // and after each test, or names from an earlier one could answer loadedNames.
        discardCountryList();
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"));
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        // The sandbox comes with a CA certificate of its own, which the client needs to accept the
        // connection.
        http.setCaBundle(sandbox->caCertificate());
        provider.destListUrl = sandbox->url(listPath);
        layout.appDataFolder = appData;
    }
    void TearDown() override {
        discardCountryList();
        Log::setFolder(QString());
    }

    // The first two hooks record the start and end of the progress display, so an empty event list
    // shows that no fetch was begun. The other two are the functions that check the fetched text
    // and discard the list in memory.
    CountryListUpdate makeUpdate() {
        return CountryListUpdate(http, provider, layout,
                                 {[this](const QString& text) { events << "begin: " + text; },
                                  [this] { events << "end"; }, isCountryListText, discardCountryList});
    }

    // Writes into the sandbox's data folder while it runs, so a test can change the served list
    // between two checks.
    void serve(const QByteArray& bytes) { writeFile(folders.path("sandbox/destlist.csv"), bytes); }
    // Returns raw bytes, so line ends and encoding are compared along with the names.
    QByteArray localList() const { return readFile(appData + "regions.csv"); }
    // Counts the requests in the sandbox's own output and thus sees what really reached the
    // service.
    int listRequests() const { return int(sandbox->output().count("GET " + listPath)); }
    // Loads regions.csv into memory as the recognition does.
    QStringList loadedNames() {
        EXPECT_TRUE(EnsureCountryList(programFolder, appData));
        return loadedCountryList();
    }

    // Declared before the paths that are built from it, and therefore destroyed after the sandbox
    // object that works in these folders.
    TestFolders folders;
    WithoutProxy withoutProxy;
    // The trailing slash belongs to the value, since file names are simply appended to it.
    QString appData = folders.path("appdata") + "/";
    QString programFolder = folders.path("program") + "/";
    std::unique_ptr<SandboxProcess> sandbox;
    HttpClient http;
    ProviderConfig provider;
    FolderLayout layout;
    QStringList events;
};

TEST_F(CountryListUpdateTest, NewerListReplacesTheFileAndTheListInMemory) {
    writeFile(appData + "regions.csv", oldList);
    serve(newList);
    EXPECT_EQ(loadedNames(), (QStringList{"Frankreich", "Italien"}));
    CountryListUpdate update = makeUpdate();

    // The fingerprint passed in is that of the new list and differs from the local file's, which
    // sets off the fetch.
    const CountryListCheck result = update.check(md5(newList));

    EXPECT_EQ(result.outcome, CountryListCheck::Outcome::Updated) << result.reason.toStdString();
    EXPECT_FALSE(result.notice);
    EXPECT_EQ(localList(), newList);
    EXPECT_EQ(events, (QStringList{"begin: " + Localisation::text("client_text_countrylist_progress"), "end"}));
    // The old names were loaded before the check. Seeing four now shows that they were discarded
    // and the file was read again.
    EXPECT_EQ(loadedNames(), (QStringList{"Frankreich", "Italien", QString::fromUtf8("Österreich"), "Schweiz"}));
    // Hidden files are listed too, so a temporary file left beside the list would be noticed.
    EXPECT_EQ(QDir(appData).entryList(QDir::Files | QDir::Hidden).filter("regions"), QStringList{"regions.csv"});
}

TEST_F(CountryListUpdateTest, MissingListIsFetched) {
    serve(newList);
    const CountryListCheck result = makeUpdate().check(md5(newList));
    EXPECT_EQ(result.outcome, CountryListCheck::Outcome::Updated) << result.reason.toStdString();
    EXPECT_EQ(localList(), newList);
}

TEST_F(CountryListUpdateTest, ListWithTheServicesFingerprintIsNotFetched) {
    writeFile(appData + "regions.csv", oldList);
    // The service offers a different list than the local one, so a needless fetch would show in
    // the file.
    serve(newList);
    const struct {
        const char* name;
        QString serviceFingerprint;
    } cases[] = {
        {"same letters", md5(oldList)},
        {"upper case, with blanks", "  " + md5(oldList).toUpper() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is loaded first, as otherwise finding it empty after the check would prove
        // nothing.
        EXPECT_EQ(loadedNames(), (QStringList{"Frankreich", "Italien"}));
        const CountryListCheck result = makeUpdate().check(c.serviceFingerprint);
        EXPECT_EQ(result.outcome, CountryListCheck::Outcome::Current);
        EXPECT_EQ(localList(), oldList);
        EXPECT_TRUE(loadedCountryList().isEmpty()) << "the list in memory is discarded in every case";
    }
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(listRequests(), 0);

    // Without a list and without a fingerprint there is nothing to fetch either.
    QFile::remove(appData + "regions.csv");
    EXPECT_EQ(makeUpdate().check(QString()).outcome, CountryListCheck::Outcome::Current);
    EXPECT_EQ(listRequests(), 0);
}

TEST_F(CountryListUpdateTest, AnswerThatIsNoCountryListLeavesTheOldOne) {
    QByteArray tooLong(50 * 1024 * 1024, 'x');
    // A line break at index 10 and at every eleventh byte after it makes lines of ten letters.
    // They look like plausible names, so the size is what gets the file refused.
    for (qsizetype index = 10; index < tooLong.size(); index += 11) tooLong[index] = '\n';
    // Each content is refused for a different reason, recognised by a word that must appear in the
    // result and in the error log. The PDF is given with its length of 19 bytes because it
    // contains a zero byte, at which a plain C string would end.
    const struct {
        const char* name;
        QByteArray served;
        const char* reason;  // in the error log
    } cases[] = {
        {"HTML page", "<!DOCTYPE html>\n<html><body>Wartungsarbeiten</body></html>\n", "HTML"},
        {"PDF file", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n\x00\x01\x02\x03", 19), "Steuerzeichen"},
        {"two columns", "Frankreich;FR\nItalien;IT\n", "Spalte"},
        {"empty", "\r\n\r\n", "keinen"},
        {"50 MB of names", tooLong, "TooLarge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(appData + "regions.csv", oldList);
        serve(c.served);

        // The fingerprint matches the served bytes, so a wrong checksum cannot be the reason for
        // the refusal.
        const CountryListCheck result = makeUpdate().check(md5(c.served));

        EXPECT_EQ(result.outcome, CountryListCheck::Outcome::Failed);
        ASSERT_TRUE(result.notice);
        EXPECT_EQ(result.notice->key, "client_error_countrylist");
        EXPECT_EQ(result.notice->text, Localisation::text("client_error_countrylist"));
        EXPECT_TRUE(result.reason.contains(c.reason)) << result.reason.toStdString();
        EXPECT_EQ(localList(), oldList);
        EXPECT_TRUE(readFile(appData + "errorlog.txt").contains(c.reason));
        EXPECT_EQ(QDir(appData).entryList(QDir::Files | QDir::Hidden).filter("regions"), QStringList{"regions.csv"});
    }
}

TEST_F(CountryListUpdateTest, UnreachableServiceLeavesTheOldList) {
    writeFile(appData + "regions.csv", oldList);
    // The address was taken over in SetUp, so the check still has a target but finds nobody
    // listening there.
    ASSERT_TRUE(sandbox->stop());

    const CountryListCheck result = makeUpdate().check(md5(newList));

    EXPECT_EQ(result.outcome, CountryListCheck::Outcome::Failed);
    EXPECT_TRUE(result.notice);
    EXPECT_TRUE(result.reason.startsWith("Network")) << result.reason.toStdString();
    EXPECT_EQ(localList(), oldList);
}

// The user cancels the fetch of a list the service holds back: the old list
// stays whole, and nothing of the new one is left beside it.
TEST_F(CountryListUpdateTest, CancelledFetchLeavesTheOldList) {
    writeFile(appData + "regions.csv", oldList);
    serve(newList);
    // The answer is held back for 30 seconds, which leaves the cancellation time to come first.
    ASSERT_EQ(sandbox->control("/sandbox/hold", {{"seconds", "30"}}).status, 200);
    CancellingTransferRunner user;
    // The progress hooks stay empty because the runner passed as the last entry receives the
    // progress text, as checked below.
    CountryListUpdate update(http, provider, layout, {{}, {}, isCountryListText, discardCountryList, user.runner()});

    const CountryListCheck result = update.check(md5(newList));

    EXPECT_EQ(result.outcome, CountryListCheck::Outcome::Failed);
    EXPECT_TRUE(result.reason.startsWith("Aborted")) << result.reason.toStdString();
    EXPECT_EQ(user.texts, QStringList{Localisation::text("client_text_countrylist_progress")});
    EXPECT_EQ(localList(), oldList);
    EXPECT_EQ(QDir(appData).entryList(QDir::Files | QDir::Hidden).filter("regions"), QStringList{"regions.csv"});
}

// Plugged into the settings exchange, the check runs on the service's fingerprint
// and its notice comes after the service's own.
TEST_F(CountryListUpdateTest, SettingsExchangeRunsTheCheck) {
    // The assignment below creates the new process before it destroys the old one. Both use the
    // same folder, so the old one is stopped beforehand.
    ASSERT_TRUE(sandbox->stop());
    sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"), QStringList{"demo:geheim:100"});
    ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
    // The addresses are asked for again, because those from SetUp belong to the stopped process.
    provider.backendUrl = sandbox->url("/client-software/backend");
    provider.destListUrl = sandbox->url(listPath);
    writeFile(appData + "regions.csv", oldList);
    CountryListUpdate update = makeUpdate();
    ServiceSettingsValues values;
    QList<ServiceNotice> notices;
    const auto notice = [&](const ServiceNotice& n) { notices << n; };
    SettingsExchangeHooks hooks;
    hooks.notice = notice;
    hooks.countryListCheck = countryListCheckHook(update, values, notice);
    SettingsExchange exchange(http, provider, layout, values, hooks);

    serve(newList);
    // No fingerprint is passed here: it comes with the service's answer, and the hook hands it on
    // to the check.
    ASSERT_EQ(exchange.request({"demo", "geheim"}).outcome, SettingsExchangeResult::Outcome::Processed);
    EXPECT_EQ(localList(), newList);
    EXPECT_TRUE(notices.isEmpty());

    // The same exchange runs again with a changed list. The page is refused, the list fetched
    // before stays, and exactly one notice arrives.
    serve("<html>Wartung</html>");
    exchange.request({"demo", "geheim"});
    EXPECT_EQ(localList(), newList);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].key, "client_error_countrylist");
}

}  // namespace
