// The settings exchange against the sandbox service on loopback: what goes
// out, what is kept as settings.xml, what the values, the notices, the checks
// and the balance line become, and each way the exchange can fail.
#include "client/service/SettingsExchange.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/BalanceLine.h"

#include "NoticePrinter.h"
#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "SandboxDatabase.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "service/CancellingTransferRunner.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Appended to the sandbox's address in SetUp and again before each table row; the unreachable row
// spells out the same path behind a port where nothing is expected to answer.
const QString backendPath = QStringLiteral("/client-software/backend");

// The sandbox with the account demo (123,45 euros), an application data
// folder, and an exchange whose hooks write down what they were asked, in order.
class SettingsExchangeTest : public ::testing::Test {
protected:
    // A fatal assertion here makes the test body be skipped, so no test runs against a sandbox
    // that did not start.
    void SetUp() override {
        ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
        // The balance line is compared with a literal German text, so the language must be fixed
        // before anything is formatted.
        Localisation::setLanguage("de");
        QDir().mkpath(appData);
        Log::setFolder(appData);
        // Account, password and balance in cents: 12345 is the 123,45 euros the balance line must
        // show.
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"), QStringList{"demo:geheim:12345"});
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        // The service is reached over HTTPS with the sandbox's own CA, which the client must know
        // before its first request.
        http.setCaBundle(sandbox->caCertificate());
        provider.providerId = "sandbox";
        provider.backendUrl = sandbox->url(backendPath);
        layout.appDataFolder = appData;
    }

    // The log folder is set on Log itself and would outlive the fixture, so it is reset for the
    // tests that follow.
    void TearDown() override { Log::setFolder(QString()); }

    // The hooks capture this fixture, so the exchange must not outlive it. Changes to the provider
    // are made before the call. Without an argument the transfer runner stays empty, and the
    // exchange is expected to manage without one.
    SettingsExchange makeExchange(TransferRunner transferRunner = {}) {
        SettingsExchangeHooks hooks;
        // All hooks write to one list, which lets a test compare the order across different hooks
        // and not just that each was called.
        hooks.transferBegins = [this](const QString& text) { events << "begin: " + text; };
        hooks.transferEnds = [this] { events << "end"; };
        hooks.notice = [this](const ServiceNotice& notice) {
            events << "notice";
            notices << notice;
        };
        // The flag is read when the hook is called, not when the exchange is made, so a test can
        // change it between two requests of the same exchange.
        hooks.mandatoryUpdateCheck = [this] {
            events << "mandatory update check";
            return mandatoryUpdatePending;
        };
        hooks.optionalUpdateCheck = [this] { events << "optional update check"; };
        hooks.countryListCheck = [this] { events << "country list check"; };
        hooks.transferRunner = std::move(transferRunner);
        return SettingsExchange(http, provider, layout, values, std::move(hooks));
    }

    // A failed assertion leaves only this helper, not the test that called it; the answer's body
    // is printed to show why the sandbox refused.
    void control(const QString& path, const std::vector<std::pair<std::string, std::string>>& fields) {
        const HttpAnswer answer = sandbox->control(path, fields);
        ASSERT_EQ(answer.status, 200) << answer.body;
    }

    // Both readers go to the disk on each call. A missing file has to read as empty, since a test
    // deletes errorlog.txt and later expects errorLog() to be empty.
    QByteArray storedSettings() const { return readFile(appData + "settings.xml"); }
    QByteArray errorLog() const { return readFile(appData + "errorlog.txt"); }
    // Counts what reached the service, taken from its own database, so a request the client
    // wrongly sent cannot go unseen. A query without rows counts as 0.
    int requestCount() const {
        return queryRows(sandbox->database(), "SELECT COUNT(*) FROM Requests").value(0).toInt();
    }

    // Must stay the first member: appData is initialised from it, and because members are
    // destroyed in reverse order the sandbox goes before its folders.
    TestFolders folders;
    QString appData = folders.path("appdata") + "/";
    std::unique_ptr<SandboxProcess> sandbox;
    HttpClient http;
    ProviderConfig provider;
    FolderLayout layout;
    // Belongs to the fixture and is filled by the exchanges, so values from one exchange can still
    // be checked after a later one has failed.
    ServiceSettingsValues values;
    QStringList events;
    QList<ServiceNotice> notices;
    bool mandatoryUpdatePending = false;
};

// A function and not a constant, because the text exists only once SetUp has loaded the language
// table. Notices with the service's own wording carry an empty key instead.
ServiceNotice credentialsNotice() {
    return {"client_error_credentials_incorrect", Localisation::text("client_error_credentials_incorrect")};
}

TEST_F(SettingsExchangeTest, GoodExchangeStoresTheDocumentAndAppliesItsValues) {
    SettingsExchange exchange = makeExchange();
    const SettingsExchangeResult result = exchange.request({"demo", "geheim"});

    EXPECT_EQ(result.outcome, SettingsExchangeResult::Outcome::Processed);
    EXPECT_TRUE(result.answerWellFormed);
    EXPECT_TRUE(result.documentRead);
    EXPECT_FALSE(result.credentialsRefused);
    EXPECT_FALSE(exchange.connectionFailed());
    EXPECT_EQ(result.balance, 12345);
    EXPECT_EQ(balanceLineText(result.balance, "demo"), QStringLiteral("Guthaben: € 123,45 (demo)"));
    // The sandbox allows processing 90 days ahead.
    EXPECT_EQ(result.latestProcessingDate, QDate::currentDate().addDays(90));
    // The date is handed out twice, in the result and in the values, and both must agree.
    EXPECT_EQ(values.latestProcessingDate, result.latestProcessingDate);

    // The file keeps the service's own markup, while the lookups below go through the values read
    // from it.
    EXPECT_TRUE(storedSettings().contains("<fund>12345</fund>")) << storedSettings().toStdString();
    EXPECT_EQ(values.text("status"), "1");
    EXPECT_EQ(values.number("fpage"), 42.5);
    EXPECT_EQ(values.number("postagevat"), 19);
    EXPECT_EQ(values.number("wcertifiedmail2"), 350);
    EXPECT_EQ(values.text("destlisthash").size(), 32);
    // The transfer must have ended before the first check, and the mandatory check comes first
    // because its answer decides whether the optional one follows.
    EXPECT_EQ(events, QStringList({"begin: " + Localisation::text("client_text_retrieving_prices"), "end",
                                   "mandatory update check", "optional update check", "country list check"}));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(errorLog().isEmpty());

    // The envelope: its fields in order, UTF-8 declared for the password only,
    // whose value the sandbox does not keep.
    EXPECT_EQ(queryRows(sandbox->database(), "SELECT Name, Value, ContentType FROM RequestFields ORDER BY Position"),
              QStringList({"action|0|text/plain", "providerid|sandbox|text/plain", "os|windows|text/plain",
                           "clientversion|30008|text/plain", "username|demo|text/plain",
                           "password|NULL|text/plain; charset=UTF-8"}));

    // A pending mandatory update leaves the optional one out.
    mandatoryUpdatePending = true;
    // Without this the optional check recorded by the first request would still be in the list and
    // fail the expectation below.
    events.clear();
    exchange.request({"demo", "geheim"});
    EXPECT_FALSE(events.contains("optional update check"));
    EXPECT_TRUE(events.contains("country list check"));
}

// Each row first makes a good exchange as demo and then the row's own, so the effect on an
// existing document and existing values can be seen. Failed transfers leave both alone, processed
// answers go through the notices, and a missing password stops before anything is sent.
TEST_F(SettingsExchangeTest, FailuresAndRefusalsFollowTheirOwnPaths) {
    using Outcome = SettingsExchangeResult::Outcome;
    // Set before the loop, so the good exchange of each row already stores this information. That
    // is why the malformed answer, which falls back on the stored document, still shows it.
    control("/sandbox/value", {{"name", "clientinfo"}, {"value", "Wartung am Sonntag"}});
    const struct {
        const char* name;
        LoginData login;
        QString backend;  // another address of the service; empty for the sandbox's
        Outcome outcome;
        // Describes the transfer only: it stays None for a malformed answer, a refused login and a
        // missing password.
        HttpErrorKind error;
        // These vary separately: a refusal is a well-formed answer and replaces the document,
        // while a malformed one leaves the document as it was.
        bool wellFormed, replacesDocument, refused;
        // A processed answer can lack a balance too: the wrong password gives -1, whereas status 0
        // is refused and still brings 100000.
        double balance;  // -1: none
        QList<ServiceNotice> notices;
    } cases[] = {
        {"dropped connection",
         {"fault-drop", "x"},
         {},
         Outcome::TransferFailed,
         HttpErrorKind::Network,
         false,
         false,
         false,
         -1,
         {}},
        {"HTTP 500",
         {"fault-http", "x"},
         {},
         Outcome::TransferFailed,
         HttpErrorKind::HttpStatus,
         false,
         false,
         false,
         -1,
         {}},
        {"service unreachable",
         {"demo", "geheim"},
         "https://127.0.0.1:1/client-software/backend",
         Outcome::TransferFailed,
         HttpErrorKind::Network,
         false,
         false,
         false,
         -1,
         {}},
        // The stored document is processed again, with its notice and balance.
        {"malformed answer",
         {"fault-malformed", "x"},
         {},
         Outcome::Processed,
         HttpErrorKind::None,
         false,
         false,
         false,
         12345,
         {{"", "Wartung am Sonntag"}}},
        {"status 0",
         {"fault-status-0", "x"},
         {},
         Outcome::Processed,
         HttpErrorKind::None,
         true,
         true,
         true,
         100000,
         {{"", "Wartung am Sonntag"}, credentialsNotice()}},
        {"wrong password",
         {"demo", "falsch"},
         {},
         Outcome::Processed,
         HttpErrorKind::None,
         true,
         true,
         true,
         -1,
         {{"", "Wartung am Sonntag"}, credentialsNotice()}},
        {"warning after the information",
         {"fault-clientwarn-Bitte Guthaben aufladen", "x"},
         {},
         Outcome::Processed,
         HttpErrorKind::None,
         true,
         true,
         false,
         100000,
         {{"", "Wartung am Sonntag"}, {"", "Bitte Guthaben aufladen"}}},
        // The service holds its answer; the user gives up waiting.
        {"cancelled by the user",
         {"fault-delay-30", "x"},
         {},
         Outcome::TransferFailed,
         HttpErrorKind::Aborted,
         false,
         false,
         false,
         -1,
         {}},
        {"no password", {"demo", ""}, {}, Outcome::LoginMissing, HttpErrorKind::None, false, false, false, -1, {}},
    };
    // Every transfer runs through a runner whose user cancels when an answer
    // takes seconds; only the held one does.
    CancellingTransferRunner user(std::chrono::seconds(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stored document of demo's and an empty error log.
        provider.backendUrl = sandbox->url(backendPath);
        // Runs without the cancelling runner and after the address has been reset, since the
        // unreachable row changes it. If it fails the whole test ends, as the row would have
        // nothing to compare with.
        ASSERT_EQ(makeExchange().request({"demo", "geheim"}).outcome, Outcome::Processed);
        const QByteArray before = storedSettings();
        QFile::remove(appData + "errorlog.txt");
        // Taken after the good exchange, so that only requests of the row itself can raise the
        // count.
        const int requestsBefore = requestCount();
        events.clear();
        // Drops the information notice that the good exchange has just delivered; the rows list
        // only their own notices.
        notices.clear();

        if (!c.backend.isEmpty()) provider.backendUrl = c.backend;
        // Made after the row's address is set. The runner gives up after three seconds, which only
        // the held answer outlasts.
        SettingsExchange exchange = makeExchange(user.runner());
        const SettingsExchangeResult result = exchange.request(c.login);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.transferError, c.error);
        EXPECT_EQ(result.answerWellFormed, c.wellFormed);
        // Compares contents, so a replacement shows only because the rows' answers differ from
        // demo's document.
        EXPECT_EQ(storedSettings() != before, c.replacesDocument);
        EXPECT_EQ(result.credentialsRefused, c.refused);
        EXPECT_EQ(result.balance, c.balance);
        EXPECT_EQ(notices, c.notices);
        const bool failed = c.outcome == Outcome::TransferFailed;
        EXPECT_EQ(exchange.connectionFailed(), failed);
        if (failed) {
            // Nothing processed: only the transfer was shown, and the old values stay.
            EXPECT_EQ(events, QStringList({"begin: " + Localisation::text("client_text_retrieving_prices"), "end"}));
            // The fund of the good exchange: a failed transfer must neither clear nor overwrite
            // values already held.
            EXPECT_EQ(values.number("fund"), 12345);
            // The entry names the kind of error and then the address used, which for the
            // unreachable row is its own and not the sandbox's.
            EXPECT_TRUE(errorLog().contains(": Fehlerklasse: " + httpErrorKindName(c.error).toUtf8() +
                                            " | Fehlermeldung: " + provider.backendUrl.toUtf8()))
                << errorLog().toStdString();
        } else {
            // Malformed answers and refusals are results of a completed transfer and leave no
            // entry in the error log.
            EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
        }
        // The login is checked before the transfer is announced, so neither a begin event nor a
        // request may appear.
        if (c.outcome == Outcome::LoginMissing) {
            EXPECT_TRUE(events.isEmpty());
            EXPECT_EQ(requestCount(), requestsBefore);
        }
    }
}

TEST_F(SettingsExchangeTest, AnswerThatCannotBeSavedIsStillApplied) {
    // A folder in the way of settings.xml: the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(appData + "settings.xml"));
    // With a folder in that place nothing can be read back from disk either, so the values checked
    // below must come from the answer itself.
    const SettingsExchangeResult result = makeExchange().request({"demo", "geheim"});
    EXPECT_TRUE(result.answerWellFormed);
    EXPECT_TRUE(result.documentRead);
    EXPECT_EQ(result.balance, 12345);
    EXPECT_EQ(values.number("fpage"), 42.5);
    EXPECT_TRUE(errorLog().contains("settings.xml konnte nicht gespeichert werden")) << errorLog().toStdString();
}

// Processing without a transfer: during the first activation only the values;
// afterwards everything, also on values whose document is gone.
TEST(SettingsProcessingTest, FirstActivationStoresValuesOnly) {
    TestFolders folders;
    const QString appData = folders.path("appdata") + "/";
    Log::setFolder(appData);
    ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
    Localisation::setLanguage("de");
    // Holds something for each later reaction: status 0 for the refusal, an information text and a
    // fund. Silence in the first run therefore means that they were held back, not that they were
    // absent.
    QFile file(appData + "settings.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<settings><status>0</status><clientinfo>Neue Preise</clientinfo><fund>250.5</fund>"
        "<maxprocessdate>2999-01-31</maxprocessdate><pricelist><fpage>40</fpage></pricelist></settings>");
    // Closing writes out buffered data, so the exchange reads the complete document.
    file.close();

    // Needed only to construct the exchange; process() works from the stored document and the
    // values.
    HttpClient http;
    FolderLayout layout;
    layout.appDataFolder = appData;
    ServiceSettingsValues values;
    QStringList events;
    SettingsExchangeHooks hooks;
    hooks.notice = [&](const ServiceNotice& notice) { events << "notice " + notice.text; };
    hooks.mandatoryUpdateCheck = [&] {
        events << "mandatory update check";
        return false;
    };
    // The optional check gets no hook, although its turn comes once the mandatory check returns
    // false, so an empty hook has to be tolerated.
    hooks.countryListCheck = [&] { events << "country list check"; };
    SettingsExchange exchange(http, ProviderConfig(), layout, values, std::move(hooks));

    SettingsExchangeResult result = exchange.process(SettingsExchange::Processing::ValuesOnly);
    EXPECT_TRUE(result.documentRead);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(result.credentialsRefused);
    // The fund of 250.5 is in the document but not reported yet, just as status 0 is not reported
    // as a refusal; the date and prices are taken over at once.
    EXPECT_EQ(result.balance, -1);
    EXPECT_EQ(result.latestProcessingDate, QDate(2999, 1, 31));
    EXPECT_EQ(values.number("fpage"), 40);

    // From here on the second run can draw only on the values kept from the first.
    QFile::remove(appData + "settings.xml");
    result = exchange.process(SettingsExchange::Processing::Complete);
    EXPECT_FALSE(result.documentRead);
    // The information comes before the mandatory check and the refusal after it, and a refusal
    // does not keep the country list from being checked.
    EXPECT_EQ(events, QStringList({"notice Neue Preise", "mandatory update check",
                                   "notice " + Localisation::text("client_error_credentials_incorrect"),
                                   "country list check"}));
    EXPECT_TRUE(result.credentialsRefused);
    EXPECT_EQ(result.balance, 250.5);
    Log::setFolder(QString());
}

// The root's name and content do not matter. A document type is refused even where its entity is
// declared and would resolve, and text after the root or a missing root is refused as well.
TEST(SettingsDocumentAcceptanceTest, OnlyWellFormedDocumentsWithoutDocumentTypeAreTaken) {
    const struct {
        const char* name;
        QByteArray document;
        bool accepted;
    } cases[] = {
        {"settings", "<?xml version=\"1.0\"?><settings><status>1</status></settings>", true},
        {"any root name", "<x/>", true},
        {"empty", "", false},
        {"no root", "<?xml version=\"1.0\"?>", false},
        {"end tag mismatch", "<settings><fund>1</fnd></settings>", false},
        {"text after the root", "<settings/>trailing", false},
        {"internal entity", "<!DOCTYPE s [<!ENTITY e \"x\">]><s>&e;</s>", false},
        {"external entity", "<!DOCTYPE s [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><s>&e;</s>", false},
        {"undeclared entity", "<s>&e;</s>", false},
        {"over the limit", "<s>" + QByteArray(settingsDocumentLimit, ' ') + "</s>", false},
    };
    // The tags add seven bytes to settingsDocumentLimit spaces, so the last row is just over the
    // limit. The name is printed with a failure because the rows share this line.
    for (const auto& c : cases) EXPECT_EQ(isAcceptableSettingsDocument(c.document), c.accepted) << c.name;
}

}  // namespace
