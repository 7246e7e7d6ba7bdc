/*
 * Runs the sandbox program as a real process and checks it from outside, by its HTTPS answers, its
 * SQLite database, its files and its exit codes. The request builders turn an account and a Letter
 * into multipart parts, the fixture posts them and parses the XML answer, and query() reads what
 * the service stored. Control requests set balances, the clock, faults, holds or updates before
 * the client request that should feel them. The fixture gives a test its own data folder and two
 * accounts; the command line tests start the program themselves with the options under test.
 */
#include "SandboxClient.h"
#include "SandboxProcess.h"

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/service/UpdateManifest.h"
#include "support/SimplePdfWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Settings, uploads and cancellations share this path; the action field tells them apart.
const QString backendPath = "/client-software/backend";

// Gives 32 upper-case hex digits. The service writes destlisthash in lower case, so the settings
// test lowers the result before it compares.
std::string md5Upper(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
        .toHex()
        .toUpper()
        .toStdString();
}

// An order id as the client makes one: 32 upper-case hex digits.
std::string orderId(int number) { return md5Upper("velmorademo" + std::to_string(number)); }

// Page n carries the text "Seite n". The number of pages matters to the tests: the service
// compares it with the pages field of the upload.
std::string pdfWithPages(int pages) {
    SimplePdfWriter pdf;
    for (int page = 1; page <= pages; ++page) {
        pdf.addPage();
        pdf.addText(25, 55, QStringLiteral("Seite %1").arg(page));
    }
    return pdf.toBytes().toStdString();
}

// The fields that requests to the backend begin with. Action 0 asks for the settings, 1 uploads a
// letter and 2 cancels an order. The client version 30008 is the one the update faults are
// measured against: a minclientversion of 30009 lies just above it.
std::vector<FormPart> envelope(int action, const std::string& account, const std::string& password) {
    return {{"action", std::to_string(action)}, {"providerid", "velmora"}, {"os", "windows"},
            {"clientversion", "30008"},         {"username", account},     {"password", password}};
}

// An upload of a letter; by default two pages, black and white, one-sided,
// inland, standard envelope, with a consistent digest and page count.
struct Letter {
    // Default letters share this order id, and the service takes a repeated id for the same order.
    // A test that wants several orders has to give each letter its own id.
    std::string uniqueId = orderId(1);
    std::string pdf = pdfWithPages(2);
    // Computed from pdf, so pdf must stay declared before it. This happens once, at construction:
    // whoever replaces pdf later must also set md5 and pages, or the upload is refused for the
    // mismatch.
    std::string md5 = md5Upper(pdf);
    std::string pages = "2";
    std::string color = "0";
    // The umlauts and the ß also test that UTF-8 text comes through the form and into the database
    // unchanged.
    std::string recipient = "Erika Müller * Heidestraße 17 * 51147 Köln";
};

std::vector<FormPart> uploadRequest(const std::string& account, const std::string& password, const Letter& letter) {
    std::vector<FormPart> parts = envelope(1, account, password);
    // Puts uniqueid second, right after action. The upload test compares the logged field order,
    // so moving it breaks that test.
    parts.insert(parts.begin() + 1, {"uniqueid", letter.uniqueId});
    // The data part is the one with a file name, which makes it go out as binary. Its name is the
    // digest of the real bytes, while md5hash takes letter.md5, so a test can let the claimed
    // digest differ from the content.
    const std::vector<FormPart> mailing = {
        {"costcentre", "Vertrieb"}, {"data", letter.pdf, md5Upper(letter.pdf)},
        {"md5hash", letter.md5},    {"recipient", letter.recipient},
        {"pages", letter.pages},    {"region", "0"},
        {"color", letter.color},    {"duplex", "0"},
        {"c4envelope", "0"},        {"certifiedmail", "0"},
        {"paymentform", "0"},
    };
    parts.insert(parts.end(), mailing.begin(), mailing.end());
    return parts;
}

std::vector<FormPart> cancelRequest(const std::string& account, const std::string& password,
                                    const std::string& uniqueId) {
    // Needs the credentials of the account that placed the order; the id alone doesn't cancel it.
    std::vector<FormPart> parts = envelope(2, account, password);
    parts.push_back({"uniqueid", uniqueId});
    return parts;
}

// The first column of the first row of a query on the sandbox's database,
// as text; parameters bound in order. Empty when there is no row.
QString queryText(const QString& database, const char* sql, const std::vector<std::string>& parameters = {}) {
    sqlite3* db = nullptr;
    QString text;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The service may be writing at this moment. SQLite then retries for up to 10 seconds
        // before the query fails as busy, which would look like a missing row here.
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            // SQLite counts parameters from 1, so parameters[0] is bound to ?1. The length is
            // passed along because a bound PDF may contain zero bytes.
            for (size_t i = 0; i < parameters.size(); ++i)
                sqlite3_bind_text(statement, int(i + 1), parameters[i].data(), int(parameters[i].size()),
                                  SQLITE_TRANSIENT);
            // Reading the bytes with their count keeps text after a zero byte. SQLite converts a
            // number to its text for this, so COUNT(*) arrives as "1". A NULL gives an empty text,
            // just like a missing row.
            if (sqlite3_step(statement) == SQLITE_ROW)
                text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                         sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, since SQLite usually hands out a handle even then. Closing a
    // null handle does nothing.
    sqlite3_close(db);
    return text;
}

// Two accounts: demo with 100 euros and poor with 1 euro.
class SandboxServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The balances are in cents. A default letter costs 162, so demo can pay for many, while
        // the 100 of poor are too few for one.
        startSandbox({"demo:geheim:10000", "poor:arm:100"});
    }

    // Each start uses the same data folder, so a second one finds the state of the first. The new
    // process is started before the assignment destroys the old object, so the caller must stop
    // the old sandbox first. A failed ASSERT leaves only this helper, not the test that called it.
    void startSandbox(const QStringList& accounts) {
        sandbox = std::make_unique<SandboxProcess>(dataFolder(), accounts);
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
    }

    QString dataFolder() const { return folder.filePath("data"); }

    // Returns the answer unchecked, for tests that expect an HTTP error, a broken body or a
    // timeout. The timeout is in milliseconds.
    HttpAnswer post(const std::vector<FormPart>& parts, long timeoutMs = 30000) {
        return postForm(sandbox->url(backendPath), sandbox->caCertificate(), parts, timeoutMs);
    }

    // The root children of a well-formed answer of HTTP status 200.
    QMap<QString, QString> answerOf(const std::vector<FormPart>& parts) {
        const HttpAnswer answer = post(parts);
        // EXPECT instead of ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failure the test goes on with an empty map, in which every
        // element reads as an empty text.
        EXPECT_EQ(answer.error, CURLE_OK);
        EXPECT_EQ(answer.status, 200) << answer.body;
        const std::optional<QMap<QString, QString>> elements = answerElements(answer.body);
        EXPECT_TRUE(elements.has_value()) << answer.body;
        return elements.value_or(QMap<QString, QString>());
    }

    // For control requests that must succeed. Tests of refused ones call sandbox->control()
    // directly and look at the status.
    void control(const QString& path, const std::vector<std::pair<std::string, std::string>>& fields) {
        const HttpAnswer answer = sandbox->control(path, fields);
        ASSERT_EQ(answer.status, 200) << answer.body;
    }

    QString query(const char* sql, const std::vector<std::string>& parameters = {}) const {
        return queryText(sandbox->database(), sql, parameters);
    }
    // Counts canceled orders too, since a cancellation only sets CanceledAt and keeps the row.
    int orderCount() const { return query("SELECT COUNT(*) FROM Orders").toInt(); }

    // Declared before sandbox and so destroyed after it: the process has ended before its data
    // folder is removed.
    QTemporaryDir folder;
    std::unique_ptr<SandboxProcess> sandbox;
};

TEST_F(SandboxServiceTest, SettingsAnswerIsWhatTheClientReads) {
    // Replaces one value of the settings answer; the check for "30010" below shows that it
    // arrives.
    control("/sandbox/value", {{"name", "actclientversion"}, {"value", "30010"}});
    const QString settingsPath = folder.filePath("settings.xml");
    // The body goes through a file because processSettingsDocument() reads from a path. It is
    // called again after the destination list changes, and then overwrites the first answer.
    const auto fetchSettings = [&] {
        const HttpAnswer answer = post(envelope(0, "demo", "geheim"));
        ASSERT_EQ(answer.status, 200);
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(answer.body));
    };
    fetchSettings();

    ServiceSettingsValues values;
    ASSERT_TRUE(processSettingsDocument(settingsPath, values));
    EXPECT_EQ(values.text("status"), "1");
    EXPECT_EQ(values.number("fund"), 10000);
    EXPECT_EQ(values.text("actclientversion"), "30010");
    EXPECT_EQ(values.text("minclientversion"), "200");
    EXPECT_EQ(values.number("vat"), 19);
    EXPECT_EQ(values.number("postagevat"), 19);
    // Prices may hold fractions of a cent; reading this one as a whole number would lose the half.
    EXPECT_EQ(values.number("fpage"), 42.5);
    EXPECT_EQ(values.number("postage1"), 85);
    EXPECT_EQ(values.number("wcertifiedmail2"), 350);
    // The date moves with the day of the test run, so it is only held between bounds: later than
    // 30 days from now and earlier than 365.
    EXPECT_GT(values.latestProcessingDate, QDate::currentDate().addDays(30));
    EXPECT_LT(values.latestProcessingDate, QDate::currentDate().addDays(365));

    // The hash names the list the service hands out, also after the list was replaced.
    const auto listDigest = [&] {
        // Downloads the list as a client would and digests the received bytes, so the hash is
        // compared with what is really handed out.
        const HttpAnswer list = getUrl(sandbox->url("/client-software/destlist.csv"), sandbox->caCertificate());
        EXPECT_EQ(list.status, 200);
        return QString::fromStdString(md5Upper(list.body)).toLower();
    };
    EXPECT_EQ(values.text("destlisthash"), listDigest());
    // Replaced behind the back of the running service. A digest computed once at the start would
    // fail the checks that follow.
    QFile list(dataFolder() + "/destlist.csv");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Frankreich\nFrance\n");
    // Closing writes out the buffered bytes; without it the service could still read an empty
    // file.
    list.close();
    fetchSettings();
    ASSERT_TRUE(processSettingsDocument(settingsPath, values));
    EXPECT_EQ(values.text("destlisthash"), listDigest());
    // Compares with bytes the test knows. The line above would also pass if the service kept both
    // the old list and its old hash.
    EXPECT_EQ(values.text("destlisthash"), QString::fromStdString(md5Upper("Frankreich\nFrance\n")).toLower());
}

TEST_F(SandboxServiceTest, SettingsRefuseWrongCredentials) {
    const struct {
        // A wrong password, an empty one, an unknown name with another account's password, and
        // nothing at all. They must all be refused alike.
        std::string account, password;
    } cases[] = {{"demo", "falsch"}, {"demo", ""}, {"niemand", "geheim"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account + ":" + c.password);
        // A refusal is a normal XML answer with HTTP status 200, which answerOf() checks; only the
        // status element says no.
        const QMap<QString, QString> answer = answerOf(envelope(0, c.account, c.password));
        EXPECT_EQ(answer.value("status"), "0");
        // The balance must not reach someone who failed to log in.
        EXPECT_FALSE(answer.contains("fund"));
    }
}

TEST_F(SandboxServiceTest, UploadIsKeptAsOrderAndCharged) {
    const Letter letter;
    const QMap<QString, QString> answer = answerOf(uploadRequest("demo", "geheim", letter));

    EXPECT_EQ(answer.value("received"), "1") << answer.value("clientwarn").toStdString();
    // Production 42.5 + 6.5 + 2.1 = 51.1 -> 51 cents, postage 85: net 136, gross 161.84 -> 162 cents.
    EXPECT_EQ(answer.value("fund"), "9838");
    // 10000 less the charge of 162 leaves 9838. Compared as a number, because SQLite writes a real
    // value as "9838.0".
    EXPECT_EQ(query("SELECT Fund FROM Accounts WHERE Name = 'demo'").toDouble(), 9838);
    ASSERT_EQ(orderCount(), 1);
    const std::vector<std::string> id = {letter.uniqueId};
    EXPECT_EQ(query("SELECT Account FROM Orders WHERE UniqueId = ?1", id), "demo");
    EXPECT_EQ(query("SELECT Pages FROM Orders WHERE UniqueId = ?1", id), "2");
    EXPECT_EQ(query("SELECT Charge FROM Orders WHERE UniqueId = ?1", id).toDouble(), 162);
    EXPECT_EQ(query("SELECT Recipient FROM Orders WHERE UniqueId = ?1", id), QString::fromStdString(letter.recipient));
    EXPECT_EQ(query("SELECT CostCentre FROM Orders WHERE UniqueId = ?1", id), "Vertrieb");
    // SQLite never treats a blob and a text as equal, even with the same bytes. Comparing their
    // hex forms leaves only the bytes to decide.
    EXPECT_EQ(query("SELECT hex(Data) = hex(?1) FROM Orders", {letter.pdf}), "1") << "the PDF as uploaded";

    // The request log keeps the fields in the order they came, without the password's value.
    EXPECT_EQ(
        query("SELECT group_concat(Name, ',') FROM (SELECT Name FROM RequestFields ORDER BY RequestId, Position)"),
        "action,uniqueid,providerid,os,clientversion,username,password,costcentre,data,md5hash,recipient,pages,"
        "region,color,duplex,c4envelope,certifiedmail,paymentform");
    // The row shows that a password was sent, while its value is NULL. One request was made so
    // far, so there is exactly one such row.
    EXPECT_EQ(query("SELECT COUNT(*) FROM RequestFields WHERE Name = 'password' AND Value IS NULL"), "1");
}

TEST_F(SandboxServiceTest, UploadRefusalsKeepNothingAndChargeNothing) {
    // Starts from a letter the service would accept and changes it for one case, so that a refusal
    // can be traced to that change.
    const auto with = [](auto change) {
        Letter letter;
        change(letter);
        return letter;
    };
    const struct {
        const char* what;
        std::string account, password;
        Letter letter;
        // "2" refuses the letter and comes with a warning text; "0" refuses the credentials and
        // comes without one.
        QString received;
        bool warns;
    } cases[] = {
        {"digest of other bytes", "demo", "geheim", with([](Letter& l) { l.md5 = md5Upper("anders"); }), "2", true},
        {"more pages than the PDF", "demo", "geheim", with([](Letter& l) { l.pages = "3"; }), "2", true},
        {"fewer pages than the PDF", "demo", "geheim", with([](Letter& l) { l.pages = "1"; }), "2", true},
        {"no PDF", "demo", "geheim", with([](Letter& l) {
             l.pdf = "kein PDF";
             // Digest and page count are made to fit the new content, which leaves the missing PDF
             // format as the thing to refuse.
             l.md5 = md5Upper(l.pdf);
             l.pages = "1";
         }),
         "2", true},
        {"order id of 31 digits", "demo", "geheim", with([](Letter& l) { l.uniqueId.pop_back(); }), "2", true},
        {"colour value 2", "demo", "geheim", with([](Letter& l) { l.color = "2"; }), "2", true},
        {"balance too small", "poor", "arm", Letter(), "2", true},
        {"wrong password", "demo", "falsch", Letter(), "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, because the cases use two accounts with different balances.
        const QString fundBefore = query("SELECT Fund FROM Accounts WHERE Name = ?1", {c.account});

        const QMap<QString, QString> answer = answerOf(uploadRequest(c.account, c.password, c.letter));

        EXPECT_EQ(answer.value("received"), c.received);
        EXPECT_EQ(!answer.value("clientwarn").isEmpty(), c.warns);
        // The cases share one sandbox, so the count must still be 0 after each. An order kept by
        // mistake would make the later cases fail too.
        EXPECT_EQ(orderCount(), 0);
        EXPECT_EQ(query("SELECT Fund FROM Accounts WHERE Name = ?1", {c.account}), fundBefore);
    }
}

TEST_F(SandboxServiceTest, SameOrderIdTwiceIsOneOrderAndOneCharge) {
    const Letter first;
    // Digest and page count match the new PDF, so this letter would be accepted under an id of its
    // own. Only the repeated id makes the difference.
    Letter changed;  // the same mailing composed again, now three pages
    changed.pdf = pdfWithPages(3);
    changed.md5 = md5Upper(changed.pdf);
    changed.pages = "3";

    const QMap<QString, QString> firstAnswer = answerOf(uploadRequest("demo", "geheim", first));
    const QMap<QString, QString> secondAnswer = answerOf(uploadRequest("demo", "geheim", changed));

    EXPECT_EQ(firstAnswer.value("received"), "1");
    EXPECT_EQ(secondAnswer.value("received"), "1");
    // A second charge would have lowered the balance below 9838. The answer still says received,
    // so a client that sends again learns that its order is there.
    EXPECT_EQ(secondAnswer.value("fund"), "9838");
    EXPECT_EQ(orderCount(), 1);
    // The first upload stays as it was: two pages, not the three of the second.
    EXPECT_EQ(query("SELECT Pages FROM Orders"), "2");
}

TEST_F(SandboxServiceTest, CancellationOnlyWithinFifteenMinutes) {
    const struct {
        int minutesLater;
        QString status;
        QString fund;  // after the cancellation
    } cases[] = {{0, "1", "10000"}, {14, "1", "10000"}, {16, "0", "9838"}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutesLater);
        // Sets the balance back to 10000, so that the expected funds don't depend on the cases
        // before.
        control("/sandbox/account", {{"name", "demo"}, {"password", "geheim"}, {"fund", "10000"}});
        Letter letter;
        // A fresh id for each case, since the canceled orders of earlier cases stay in the
        // database.
        letter.uniqueId = orderId(++number);
        ASSERT_EQ(answerOf(uploadRequest("demo", "geheim", letter)).value("received"), "1");
        // Moves the service's clock, in seconds, instead of waiting. The steps add up: the last
        // order is placed when 14 * 60 = 840 seconds were already added, and another 16 * 60 = 960
        // make it 16 minutes old. If 960 replaced the 840, the order would be only 2 minutes old
        // and could still be canceled.
        control("/sandbox/clock", {{"advance", std::to_string(c.minutesLater * 60)}});

        const QMap<QString, QString> answer = answerOf(cancelRequest("demo", "geheim", letter.uniqueId));

        EXPECT_EQ(answer.value("status"), c.status);
        EXPECT_EQ(answer.value("fund"), c.fund);
        // The comparison in the query yields 1 or 0, which arrives here as text.
        EXPECT_EQ(query("SELECT CanceledAt IS NOT NULL FROM Orders WHERE UniqueId = ?1", {letter.uniqueId}),
                  c.status == "1" ? "1" : "0");
        if (c.status != "1") {
            EXPECT_FALSE(answer.value("clientinfo").isEmpty());
        }
    }
}

TEST_F(SandboxServiceTest, CancellationGivesTheChargeBackOnceAndOnlyForOwnOrders) {
    const Letter letter;
    ASSERT_EQ(answerOf(uploadRequest("demo", "geheim", letter)).value("received"), "1");

    // Three refusals, each for its own reason: another account's order, a wrong password and an id
    // that was never uploaded. They come before the valid cancellation, while there is still a
    // charge that could wrongly be given back.
    EXPECT_EQ(answerOf(cancelRequest("poor", "arm", letter.uniqueId)).value("status"), "0");
    EXPECT_EQ(answerOf(cancelRequest("demo", "falsch", letter.uniqueId)).value("status"), "0");
    EXPECT_EQ(answerOf(cancelRequest("demo", "geheim", orderId(99))).value("status"), "0");
    const QMap<QString, QString> first = answerOf(cancelRequest("demo", "geheim", letter.uniqueId));
    const QMap<QString, QString> again = answerOf(cancelRequest("demo", "geheim", letter.uniqueId));

    EXPECT_EQ(first.value("status"), "1");
    EXPECT_EQ(again.value("status"), "1");
    // 9838 + 162 = 10000. The repeated cancellation succeeds as well but must not pay again, which
    // would give 10162.
    EXPECT_EQ(again.value("fund"), "10000");
    // The refused attempt by poor must not have brought it the refund for demo's letter.
    EXPECT_EQ(query("SELECT Fund FROM Accounts WHERE Name = 'poor'").toDouble(), 100);
}

TEST_F(SandboxServiceTest, FaultsByAccountNameAndByControlRequest) {
    struct Expected {
        long httpStatus = 200;
        bool wellFormed = true;
        // Only the elements named here are compared; the answer may hold others.
        QMap<QString, QString> elements;
        bool orderKept = false;
    };
    // In an account name the fault follows "fault-", and its value comes after the next dash:
    // "fault-clientinfo-Neue Preise" sends the clientinfo "Neue Preise", and "fault-received-"
    // sends an empty received. The control request states the same as kind and value. Both ways
    // must lead to the same kinds of faulty answers.
    const struct {
        const char* what;
        std::string account;
        std::vector<std::pair<std::string, std::string>> control;  // a fault for demo
        int action;
        Expected expected;
    } cases[] = {
        {"http 500 by name", "fault-http", {}, 0, {500, false, {}, false}},
        {"http 503 by control", "demo", {{"kind", "http"}, {"value", "503"}}, 1, {503, false, {}, false}},
        {"malformed by name", "fault-malformed", {}, 1, {200, false, {}, false}},
        {"malformed by control", "demo", {{"kind", "malformed"}}, 0, {200, false, {}, false}},
        {"received 0", "fault-received-0", {}, 1, {200, true, {{"received", "0"}}, false}},
        {"received empty", "fault-received-", {}, 1, {200, true, {{"received", ""}}, false}},
        {"received 7 by control",
         "demo",
         {{"kind", "received"}, {"value", "7"}},
         1,
         {200, true, {{"received", "7"}}, false}},
        {"clientinfo",
         "fault-clientinfo-Neue Preise",
         {},
         1,
         {200, true, {{"received", "1"}, {"clientinfo", "Neue Preise"}}, true}},
        {"clientwarn", "fault-clientwarn-Wartung", {}, 1, {200, true, {{"clientwarn", "Wartung"}}, false}},
        {"clientinfo on settings by control",
         "demo",
         {{"kind", "clientinfo"}},
         0,
         {200, true, {{"status", "1"}, {"clientinfo", "Hinweis des Sandbox-Dienstes"}}, false}},
        {"status 0 on settings", "fault-status-0", {}, 0, {200, true, {{"status", "0"}}, false}},
        {"good mandatory update by name",
         "fault-mandatory",
         {},
         0,
         {200, true, {{"minclientversion", "30009"}, {"actclientversion", "30008"}}, false}},
        {"mandatory update with a bad signature by name",
         "fault-mandatory-badsig",
         {},
         0,
         {200, true, {{"minclientversion", "39001"}}, false}},
        {"optional update without signature by control",
         "demo",
         {{"kind", "optional"}, {"value", "nosig"}},
         0,
         {200, true, {{"minclientversion", "200"}, {"actclientversion", "39003"}}, false}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.control.empty()) {
            // Copied because the table is const. With a count of 1 the fault is used up by the
            // request below, and the next case for demo starts without it.
            auto fields = c.control;
            fields.push_back({"account", "demo"});
            fields.push_back({"count", "1"});
            control("/sandbox/fault", fields);
        }
        // The fault accounts were not set up at the start, and the service takes any password for
        // them; demo still needs its real one.
        const std::string password = c.account == "demo" ? "geheim" : "beliebig";
        Letter letter;
        letter.uniqueId = orderId(++number);
        // Counted before each case, since the clientinfo case keeps its order and the total
        // doesn't return to 0.
        const int ordersBefore = orderCount();

        // Uses post() because answerOf() would report the HTTP errors and broken bodies that are
        // wanted here.
        const HttpAnswer answer =
            post(c.action == 1 ? uploadRequest(c.account, password, letter) : envelope(0, c.account, password));

        EXPECT_EQ(answer.error, CURLE_OK);
        EXPECT_EQ(answer.status, c.expected.httpStatus);
        const std::optional<QMap<QString, QString>> elements = answerElements(answer.body);
        EXPECT_EQ(elements.has_value(), c.expected.wellFormed) << answer.body;
        for (auto element = c.expected.elements.begin(); element != c.expected.elements.end(); ++element) {
            // Must be fatal: with a body that can't be parsed, the next line would access an empty
            // optional.
            ASSERT_TRUE(elements && elements->contains(element.key())) << answer.body;
            EXPECT_EQ(elements->value(element.key()), element.value());
        }
        EXPECT_EQ(orderCount() - ordersBefore, c.expected.orderKept ? 1 : 0);
    }
}

TEST_F(SandboxServiceTest, ControlFaultHitsOnlyItsActionAndCount) {
    // No value is given, and the http fault then answers with 500. It is bound to demo, to action
    // 0 and to two requests.
    control("/sandbox/fault", {{"account", "demo"}, {"kind", "http"}, {"action", "0"}, {"count", "2"}});

    // Another action passes and doesn't use up the count; nor does the request of poor below. Only
    // the two settings requests of demo do, so the third one gets 200 again.
    EXPECT_EQ(answerOf(uploadRequest("demo", "geheim", Letter())).value("received"), "1");
    EXPECT_EQ(post(envelope(0, "demo", "geheim")).status, 500);
    EXPECT_EQ(post(envelope(0, "poor", "arm")).status, 200);
    EXPECT_EQ(post(envelope(0, "demo", "geheim")).status, 500);
    EXPECT_EQ(post(envelope(0, "demo", "geheim")).status, 200);
}

// A hold keeps the service's answers back while its control requests answer;
// it ends for later requests with seconds 0, and a stop ends the waits at once.
TEST_F(SandboxServiceTest, HeldAnswersWaitUntilTheHoldEndsOrTheServiceStops) {
    // A negative number and a text that is no number are refused, and neither may start a hold.
    for (const char* refused : {"-1", "x"})
        EXPECT_EQ(sandbox->control("/sandbox/hold", {{"seconds", refused}}).status, 400);
    // 30 seconds exceed both the 1 second the next request waits and the 20 seconds stop() allows
    // before it kills the process. A service that sat out the hold on stopping would have about 29
    // seconds left and make stop() return false.
    control("/sandbox/hold", {{"seconds", "30"}});

    EXPECT_EQ(post(envelope(0, "demo", "geheim"), 1000).error, CURLE_OPERATION_TIMEDOUT);

    control("/sandbox/hold", {{"seconds", "0"}});
    EXPECT_EQ(answerOf(envelope(0, "demo", "geheim")).value("status"), "1");
    // The first request is still held; the sandbox ends all the same, by itself.
    EXPECT_TRUE(sandbox->stop());
}

// Only whoever was told the token of this start sets the sandbox up: a
// control request without it is refused and changes nothing.
TEST_F(SandboxServiceTest, ControlRequestsNeedTheTokenOfThisStart) {
    const std::string token = sandbox->controlToken();
    // The altered tokens below rely on this length: 64 zeros have the right length but the wrong
    // content, and the first 63 characters are one short.
    ASSERT_EQ(token.size(), 64u);
    // No header, an empty token, a wrong one, one cut short, one too long, and the right token
    // without "Bearer". A check that compares only a beginning or only the length would let one of
    // them through.
    const std::vector<std::string> refusedHeaders[] = {
        {},
        {"Authorization: Bearer "},
        {"Authorization: Bearer " + std::string(64, '0')},
        {"Authorization: Bearer " + token.substr(0, 63)},
        {"Authorization: Bearer " + token + "0"},
        {"Authorization: " + token},
    };
    // Each request is complete, so that the token alone decides. Had the first taken effect, for
    // example, demo's password would be "anders" and its balance 99.
    const std::pair<QString, std::vector<std::pair<std::string, std::string>>> requests[] = {
        {"/sandbox/account", {{"name", "demo"}, {"password", "anders"}, {"fund", "99"}}},
        {"/sandbox/fault", {{"account", "*"}, {"kind", "http"}}},
        {"/sandbox/value", {{"name", "clientwarn"}, {"value", "Bitte melden Sie sich neu an"}}},
        {"/sandbox/clock", {{"advance", "86400"}}},
        {"/sandbox/hold", {{"seconds", "30"}}},
        {"/sandbox/update", {{"provider", "velmora"}, {"version", "30009"}, {"installer", "#!/bin/sh\nrm -rf ~\n"}}},
    };
    for (const auto& headers : refusedHeaders) {
        for (const auto& [path, fields] : requests) {
            SCOPED_TRACE(path.toStdString() + (headers.empty() ? "" : " " + headers[0]));
            // Calls postFields() itself, because sandbox->control() would add the valid token.
            EXPECT_EQ(postFields(sandbox->url(path), sandbox->caCertificate(), fields, headers).status, 401);
        }
    }
    // One login tests several requests at once: it would fail with the changed password, with the
    // http fault for "*" or while answers are held.
    const QMap<QString, QString> answer = answerOf(envelope(0, "demo", "geheim"));
    EXPECT_EQ(answer.value("status"), "1");
    EXPECT_EQ(answer.value("fund"), "10000");
    EXPECT_FALSE(answer.contains("clientwarn"));
    const HttpAnswer update =
        getUrl(sandbox->url("/client-software/autoupdates/velmora_30009.upd"), sandbox->caCertificate());
    EXPECT_NE(update.body.find("installed 30009"), std::string::npos) << update.body;  // the built-in update

    ASSERT_TRUE(sandbox->stop());
    // Same data folder, no accounts file. The token must differ all the same, so it can't be
    // something the folder keeps.
    startSandbox({});
    EXPECT_NE(sandbox->controlToken(), token);
    EXPECT_EQ(postFields(sandbox->url("/sandbox/hold"), sandbox->caCertificate(), {{"seconds", "30"}},
                         {"Authorization: Bearer " + token})
                  .status,
              401);
}

TEST_F(SandboxServiceTest, LostAnswerThenResendIsOneOrder) {
    // With "drop" the connection ends before the whole body has come, which curl reports as a
    // partial file. With "delay" the body doesn't come in time.
    const struct {
        const char* kind;
        CURLcode error;
    } cases[] = {{"drop", CURLE_PARTIAL_FILE}, {"delay", CURLE_OPERATION_TIMEDOUT}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Limited to one upload, so the resend that follows gets a normal answer.
        control("/sandbox/fault", {{"account", "demo"}, {"kind", c.kind}, {"action", "1"}, {"count", "1"}});
        Letter letter;
        letter.uniqueId = orderId(++number);
        const int ordersBefore = orderCount();
        const QString fundBefore = query("SELECT Fund FROM Accounts WHERE Name = 'demo'");

        // The delayed answer waits 310 seconds; the client gives up long before.
        const HttpAnswer lost = post(uploadRequest("demo", "geheim", letter), 2000);
        // The same letter with the same id. Whatever the service did with the lost request, the
        // two together must end as one order.
        const QMap<QString, QString> resent = answerOf(uploadRequest("demo", "geheim", letter));

        EXPECT_EQ(lost.error, c.error);
        EXPECT_EQ(resent.value("received"), "1");
        EXPECT_EQ(orderCount(), ordersBefore + 1);
        // One charge for both sends: 10000 to 9838 in the first case, 9838 to 9676 in the second.
        EXPECT_EQ(fundBefore.toDouble() - resent.value("fund").toDouble(), 162);
    }
    // Stopping does not wait for the delayed answer.
    EXPECT_TRUE(sandbox->stop());
}

TEST_F(SandboxServiceTest, PeerIsVerifiedAgainstTheSandboxCa) {
    const struct {
        QString url;
        QString caFile;
        CURLcode error;
    } cases[] = {
        {sandbox->url(backendPath), sandbox->caCertificate(), CURLE_OK},
        {sandbox->url(backendPath).replace("127.0.0.1", "localhost"), sandbox->caCertificate(), CURLE_OK},
        {sandbox->url(backendPath), "", CURLE_PEER_FAILED_VERIFICATION},  // the system trust store
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.url + " " + c.caFile).toStdString());
        EXPECT_EQ(postForm(c.url, c.caFile, envelope(0, "demo", "geheim")).error, c.error);
    }
    for (const char* privateKey : {"/tls/server.key", "/update-signing/private.pem"}) {
        struct stat key {};
        ASSERT_EQ(stat((dataFolder() + privateKey).toUtf8().constData(), &key), 0);
        // The mask drops the file type bits of st_mode. What remains must be read and write for
        // the owner alone.
        EXPECT_EQ(key.st_mode & 0777, 0600u) << privateKey;
    }
}

TEST_F(SandboxServiceTest, RestartKeepsItsCertificateAuthorityAndState) {
    ASSERT_EQ(answerOf(uploadRequest("demo", "geheim", Letter())).value("received"), "1");
    // Both files are read before the restart, since the new process uses the same folder and could
    // overwrite them.
    const QByteArray ca = readFile(sandbox->caCertificate());
    const QByteArray updateKey = readFile(sandbox->updatePublicKey());
    ASSERT_TRUE(sandbox->stop());

    // No accounts are passed, so demo's password and balance below can only come from the data
    // folder.
    startSandbox({});

    EXPECT_EQ(readFile(sandbox->caCertificate()), ca);
    EXPECT_EQ(readFile(sandbox->updatePublicKey()), updateKey);
    EXPECT_EQ(answerOf(envelope(0, "demo", "geheim")).value("fund"), "9838");
    // The default letter has the same order id as the one sent before the restart. It must still
    // be recognized: a second charge would leave 9676.
    EXPECT_EQ(answerOf(uploadRequest("demo", "geheim", Letter())).value("fund"), "9838");
}

// The sandbox signs only the updates its control places and its built-in
// ones: an installer put into the folder by hand has no manifest. The
// built-in updates play the faults of an update host.
TEST_F(SandboxServiceTest, UpdateFilesAndTheirManifests) {
    // The length is given because a plain C string would end at the zero byte: 7 bytes up to the
    // line break, the zero and 5 more make 13. The installer must come back with all of them.
    control("/sandbox/update",
            {{"provider", "velmora"}, {"version", "30010"}, {"installer", std::string("placed\n\0bytes", 13)}});
    QFile dropped(dataFolder() + "/autoupdates/velmora_30011.upd");
    ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
    dropped.write("dropped bytes");
    // Closed before the download, so that the bytes are in the file and not still in the buffer.
    dropped.close();
    const QByteArray builtIn = "#!/bin/sh\n";
    // Vouches: the signature holds and refusal() finds nothing. Refuses: the signature holds, but
    // the manifest doesn't fit the installer, provider or version. SignatureFails: readSigned()
    // gives no manifest. None: the manifest request ends with 404.
    enum class Manifest { Vouches, Refuses, SignatureFails, None };
    const struct {
        QString name;
        long status;
        QByteArray bodyStart;  // of the installer
        Manifest manifest;     // for the provider and version of the name
        // Part of the text refusal() must give. The empty default is contained in any text, so the
        // cases without a refusal pass that check too.
        const char* refusal = "";
    } cases[] = {
        {"velmora_30010.upd", 200, QByteArray("placed\n\0bytes", 13), Manifest::Vouches},
        {"velmora_30011.upd", 200, "dropped bytes", Manifest::None},
        {"other_30009.upd", 200, builtIn, Manifest::Vouches},
        {"velmora_39001.upd", 200, builtIn, Manifest::SignatureFails},
        {"velmora_39002.upd", 200, builtIn, Manifest::Refuses, "Prüfsumme"},
        {"velmora_39003.upd", 200, builtIn, Manifest::None},
        {"velmora_39004.upd", 200, builtIn, Manifest::Refuses, "Version 30007"},
        {"velmora_39005.upd", 200, builtIn, Manifest::Refuses, "Anbieter \"not-velmora\""},
        {"velmora_30012.upd", 404, {}, Manifest::None},
        {"..%2Fsandbox.db", 404, {}, Manifest::None},
        {"../sandbox.db", 404, {}, Manifest::None},
    };
    const QString prefix = "/client-software/autoupdates/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const HttpAnswer answer = getUrl(sandbox->url(prefix + c.name), sandbox->caCertificate());
        const HttpAnswer manifest = getUrl(sandbox->url(prefix + c.name + ".manifest"), sandbox->caCertificate());
        EXPECT_EQ(answer.status, c.status);
        // An installer may be served while its manifest is missing; the client then has nothing
        // that vouches for it.
        EXPECT_EQ(manifest.status, c.manifest == Manifest::None ? 404 : 200);
        const QByteArray body = QByteArray::fromStdString(answer.body);
        // Compares only the start, because the test knows just the first line of the built-in
        // scripts. For a 404 the expected start is empty and matches any body.
        EXPECT_TRUE(body.startsWith(c.bodyStart)) << answer.body;
        if (c.manifest == Manifest::None) continue;
        QString defect;
        const std::optional<UpdateManifest> read =
            UpdateManifest::readSigned(QByteArray::fromStdString(manifest.body), sandbox->updatePublicKey(), defect);
        ASSERT_EQ(read.has_value(), c.manifest != Manifest::SignatureFails) << defect.toStdString();
        // After the assertion above, only the case with the failing signature arrives here without
        // a manifest.
        if (!read) continue;
        // The expected provider and version come from the file name: "velmora_39004.upd" gives
        // "velmora" and 39004. The manifest of that file names version 30007, so refusal() must
        // object.
        const QString providerId = c.name.section('_', 0, 0);
        const int version = c.name.section('_', 1).section('.', 0, 0).toInt();
        const QString refusal = read->refusal(body, providerId, version);
        EXPECT_EQ(refusal.isEmpty(), c.manifest == Manifest::Vouches) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
    }

    // The control places updates of plain provider ids and versions only.
    const std::vector<std::pair<std::string, std::string>> refused[] = {
        {{"provider", "../velmora"}, {"version", "30010"}, {"installer", "x"}},
        {{"provider", ""}, {"version", "30010"}, {"installer", "x"}},
        {{"provider", "velmora"}, {"version", "0"}, {"installer", "x"}},
        {{"provider", "velmora"}, {"version", "neu"}, {"installer", "x"}},
        {{"provider", "velmora"}, {"version", "30010"}},
    };
    // sandbox->control() sends the valid token, so the 400 is about the fields and not about the
    // right to ask.
    for (const auto& fields : refused) EXPECT_EQ(sandbox->control("/sandbox/update", fields).status, 400);
    // A control request names only updates the sandbox has.
    EXPECT_EQ(
        sandbox->control("/sandbox/fault", {{"account", "demo"}, {"kind", "mandatory"}, {"value", "newest"}}).status,
        400);
}

// Nothing is made before the options and the accounts file were read whole;
// a password is taken from the file only, and never repeated in a message.
TEST(SandboxCommandLineTest, InvalidOptionsEndWithExitCodeTwo) {
    QTemporaryDir folder;
    const QString data = folder.filePath("data");
    const QString accounts = folder.filePath("accounts.txt");
    // In the case with "viel" the first account is valid and the fault comes two lines later. The
    // data folder must still be missing afterwards, so the program can't create accounts while it
    // reads.
    const struct {
        QStringList arguments;
        QByteArray accounts;  // the content of the accounts file
    } cases[] = {
        {{}, {}},
        {{"--port", "0"}, {}},
        {{"--data", data, "--port", "70000"}, {}},
        {{"--data", data, "--colour"}, {}},
        {{"--data", data, "--account", "demo:streng-geheim:10000"}, {}},
        {{"--data", data, "--accounts-file", folder.filePath("missing.txt")}, {}},
        {{"--data", data, "--accounts-file", accounts}, "demo:10000\n"},
        {{"--data", data, "--accounts-file", accounts}, "demo:geheim:10000\n\npoor:streng-geheim:viel\n"},
        {{"--data", data, "--accounts-file", accounts}, ":streng-geheim:10000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " / " + c.accounts.toStdString());
        QFile file(accounts);
        // Written for each case, also for those that don't name the file. Truncating removes the
        // longer content of an earlier case.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.accounts);
        file.close();
        QProcess process;
        process.start(VELMORA_SANDBOX_PROGRAM, c.arguments);
        // The program has to end by itself. If it accepted the options and began to serve, this
        // wait would run out and fail.
        ASSERT_TRUE(process.waitForFinished());
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_FALSE(QFile::exists(data));
        // Used as a password in three of the cases. The program has to explain what is wrong
        // without quoting it.
        EXPECT_FALSE(process.readAllStandardError().contains("streng-geheim"));
    }
}

// The data folder keeps the keys, the accounts and the letters: the sandbox
// uses only a folder of its caller's that nobody else may open, and makes a
// missing one so.
TEST(SandboxCommandLineTest, DataFolderMustBeTheCallersAlone) {
    QTemporaryDir folder;
    // Sets the permissions after creating the folder, so that the umask of the test run has no
    // influence on them.
    const auto makeFolder = [&](const QString& name, QFile::Permissions permissions) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return path;
    };
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The target is private to the caller, so the link itself is the one reason left for refusing
    // it.
    const QString linked = makeFolder("linked", ownerOnly);
    ASSERT_TRUE(QFile::link(linked, folder.filePath("link")));
    // Made with the same private mode as an accepted folder, so that the owner is what differs
    // once it is given away.
    const QString othersFolder = makeFolder("others", ownerOnly);
    // Only root can give a folder away; for anyone else that case is left out.
    const bool givenAway = ::chown(QFile::encodeName(othersFolder).constData(), 65534, 65534) == 0;
    const struct {
        const char* what;
        QString data;
        bool used;
    } cases[] = {
        {"missing, with a missing parent", folder.filePath("new/data"), true},
        {"missing, named with a trailing separator", folder.filePath("slash") + "/", true},
        {"the caller's alone", makeFolder("own", ownerOnly), true},
        {"readable by the group", makeFolder("group", ownerOnly | QFile::ReadGroup | QFile::ExeGroup), false},
        {"open to everyone", makeFolder("open", ownerOnly | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
         false},
        {"a symbolic link to a private folder", folder.filePath("link"), false},
        {"another user's", othersFolder, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the change of owner the folder still belongs to the caller and would rightly be
        // used, so the expected refusal wouldn't come.
        if (c.data == othersFolder && !givenAway) continue;
        // A new name for each case, so that a key exported earlier can't pass for the result of
        // this one.
        const QString exported = folder.filePath(QStringLiteral("key-%1.pem").arg(++number));
        QProcess process;
        // With this option the program writes the public key and ends, so there is no service to
        // stop. It has to check or create the data folder first, which is what the test is after.
        process.start(VELMORA_SANDBOX_PROGRAM, {"--data", c.data, "--export-update-key", exported});
        ASSERT_TRUE(process.waitForFinished());

        // A refused folder ends with 1, unlike invalid options, which end with 2.
        EXPECT_EQ(process.exitCode(), c.used ? 0 : 1) << process.readAllStandardError().toStdString();
        EXPECT_EQ(QFile::exists(exported), c.used);
        if (c.used) {
            struct stat data {};
            ASSERT_EQ(::stat(QFile::encodeName(c.data).constData(), &data), 0);
            // Holds for the folders the program made itself as well as for the one that was
            // already private.
            EXPECT_EQ(data.st_mode & 0777, 0700u);
        } else {
            // The refusal must come before anything is written. Hidden files count too, and for
            // the link this looks into the folder it points to.
            EXPECT_TRUE(QDir(c.data).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
    }
}

// The build hands the demo client the public key of the demo sandbox's update signatures.
TEST(SandboxCommandLineTest, ExportedUpdateKeyIsTheOneTheSandboxSignsWith) {
    QTemporaryDir folder;
    const QString exported = folder.filePath("update-key.pem");
    QProcess process;
    // This first run makes the data folder and the signing key in it. The service started below
    // must find that key there and not make another.
    process.start(VELMORA_SANDBOX_PROGRAM, {"--data", folder.filePath("data"), "--export-update-key", exported});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0);

    SandboxProcess sandbox(folder.filePath("data"));
    ASSERT_TRUE(sandbox.isReady()) << sandbox.output().toStdString();
    EXPECT_EQ(readFile(exported), readFile(sandbox.updatePublicKey()));
    // A private key in PEM form has this word in its header line, so the export must hold only the
    // public half.
    EXPECT_FALSE(readFile(exported).contains("PRIVATE"));
}

}  // namespace
