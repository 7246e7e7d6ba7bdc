// The cancellation of uploaded orders against the sandbox service: the time
// limit, the request that names the upload's order, the answers and what is
// stored of them.
#include "client/service/OrderCancellation.h"

#include "UploadFixture.h"
#include "service/CancellingTransferRunner.h"

#include <QRegularExpression>

namespace {

using Outcome = CancellationResult::Outcome;

// The limit is inclusive: at 15 * 60 = 900 seconds after the transfer the order can still be
// cancelled, at 901 it cannot. The current time is passed in, so the result doesn't depend on when
// the test runs. An invalid transfer time and an earlier cancellation each rule it out on their
// own.
TEST(CancellationPeriodTest, OrdersCanBeCancelledForFifteenMinutesAfterTheirTransfer) {
    const QDateTime sent(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    const struct {
        const char* name;
        QDateTime sentAt;
        bool cancelled;
        QDateTime now;
        bool cancellable;
    } cases[] = {
        {"just sent", sent, false, sent, true},
        {"14 minutes later", sent, false, sent.addSecs(14 * 60), true},
        {"15 minutes later", sent, false, sent.addSecs(15 * 60), true},
        {"15 minutes and a second later", sent, false, sent.addSecs(15 * 60 + 1), false},
        {"cancelled before", sent, true, sent.addSecs(60), false},
        {"never sent", QDateTime(), false, sent, false},
    };
    for (const auto& c : cases) {
        CancellableMailing mailing;
        mailing.sentAt = c.sentAt;
        mailing.cancelled = c.cancelled;
        EXPECT_EQ(canCancelOrder(mailing, c.now), c.cancellable) << c.name;
    }
}

// Tests get their mailing by really uploading a letter and reading it back through the register,
// so the values passed to cancelOrder have taken the same way as those on the sent page.
class OrderCancellationTest : public UploadFixture {
protected:
    // Uploads a new letter and returns it as the sent page shows it.
    CancellableMailing sentLetter(const QString& recipient) {
        const qint64 id = addLetter({recipient, 1});
        Upload upload(http, provider, db, hooks());
        const UploadResult result = upload.run(login, checkedMailings());
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        // After a failed upload the lines below still run, which is why they have to cope with an
        // empty result.
        EXPECT_EQ(result.outcome, UploadResult::Outcome::Completed);
        // value(0) gives a default element when nothing was sent, where an index would be out of
        // range.
        orderId = result.sent.value(0).orderId;
        const std::unique_ptr<RegisterModel> sentPage = registerPage(RegisterPage::Sent);
        const std::optional<RegisterRow> row = sentPage->findMailing(qint32(id));
        return row ? cancellableMailingOf(*row) : CancellableMailing();
    }

    // An empty string stands for both a missing row and a NULL time, so an empty result alone
    // doesn't prove that the mailing exists.
    QString storedCancellation(qint64 id) {
        db.addIntegerParameter(":Id", id);
        QueryResult row = db.query("SELECT CanceledDateTime FROM Mailings WHERE Id = :Id");
        return row.eof() || row.isNull(0) ? QString() : row.columnText(0);
    }

    // Set by sentLetter and overwritten by its next call, so it belongs to the letter uploaded
    // last.
    QString orderId;
};

TEST_F(OrderCancellationTest, CancellationNamesTheUploadedOrderAndStoresItsTime) {
    const CancellableMailing mailing = sentLetter("Erika Mustermann\nHeidestraße 17\n51147 Köln");
    ASSERT_TRUE(canCancelOrder(mailing));
    // Read after the upload, so the comparison further down shows a rise caused by the
    // cancellation and not the state before the charge.
    const double fundAfterUpload = fund();
    QStringList events;
    const CancellationHooks hooks{[&](const QString& text) { events << "begin: " + text; }, [&] { events << "end"; }};

    const CancellationResult result = cancelOrder(http, provider, db, login, mailing, hooks);

    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_EQ(result.notices, QList<ServiceNotice>({{"", "Der Auftrag wurde erfolgreich geloescht."}}));
    // Comparing the whole list also checks that each hook ran exactly once, and the end after the
    // beginning.
    EXPECT_EQ(events, QStringList({"begin: Versuche den Auftrag zu stornieren", "end"}));
    // The sandbox gave the charge back for the order the upload made.
    EXPECT_EQ(sandboxRows("SELECT UniqueId, CanceledAt IS NOT NULL FROM Orders"), QStringList{orderId + "|1"});
    ASSERT_TRUE(result.balance.has_value());
    EXPECT_EQ(*result.balance, fund());
    EXPECT_GT(fund(), fundAfterUpload);
    // The highest Id picks the latest request, so another request to the service before this query
    // would make it look at the wrong one. The fields are compared in order, and the password's
    // value has to be NULL in the table.
    EXPECT_EQ(sandboxRows("SELECT Name, Value FROM RequestFields WHERE RequestId = "
                          "(SELECT MAX(Id) FROM Requests) ORDER BY Position"),
              QStringList({"action|2", "providerid|sandbox", "os|windows", "clientversion|30008", "username|demo",
                           "password|NULL", "uniqueid|" + orderId}));

    // The register shows the cancellation time, and the order cannot be cancelled again.
    static const QRegularExpression storedForm(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)");
    // The time comes from the running clock, so only its form can be checked, for example
    // 2024-03-05 14:07:09.123.
    EXPECT_TRUE(storedForm.match(storedCancellation(mailing.id)).hasMatch())
        << storedCancellation(mailing.id).toStdString();
    // The register is read again because mailing is a copy from before the cancellation and would
    // still count as cancellable.
    const std::unique_ptr<RegisterModel> sentPage = registerPage(RegisterPage::Sent);
    const std::optional<RegisterRow> row = sentPage->findMailing(qint32(mailing.id));
    ASSERT_TRUE(row.has_value());
    EXPECT_NE(row->canceledDateTime, 0);
    EXPECT_FALSE(canCancelOrder(cancellableMailingOf(*row)));
}

// Each row uploads its own letter first and sets up its fault or clock change afterwards, so the
// upload is not disturbed and only the cancellation meets the condition under test.
TEST_F(OrderCancellationTest, AnswersAndFailuresThatStoreNothing) {
    const QString noConnection = QStringLiteral("Es konnte keine Server-Verbindung hergestellt werden");
    const struct {
        const char* name;
        std::string faultKind;  // empty: none
        std::string faultValue;
        // Moves the service's time alone. With 16 * 60 the client still sees a fresh order and
        // sends the request, so the refusal has to come from the service.
        int clockAdvance;   // seconds the service's clock moves after the upload
        // The counterpart for the client's side: 16 minutes make cancelOrder stop by itself,
        // without a request.
        int clientMinutes;  // minutes after the transfer the user clicks
        LoginData login;
        Outcome outcome;
        QList<ServiceNotice> notices;
        // Whether the client's database holds a cancellation time, not whether the service
        // cancelled; the two differ when the user gives up waiting.
        bool stored;
        QString failureKind;
    } cases[] = {
        {"information replaces the message",
         "clientinfo",
         "Storniert, die Gutschrift folgt",
         0,
         0,
         {"demo", "geheim"},
         Outcome::Cancelled,
         {{"", "Storniert, die Gutschrift folgt"}},
         true,
         ""},
        {"refused",
         "status",
         "0",
         0,
         0,
         {"demo", "geheim"},
         Outcome::Refused,
         {{"", "Der Auftrag konnte nicht geloescht werden."}},
         false,
         ""},
        {"too late for the service",
         "",
         "",
         16 * 60,
         0,
         {"demo", "geheim"},
         Outcome::Refused,
         {{"", "Ein Auftrag kann nur in den ersten 15 Minuten nach der Übertragung gelöscht werden."}},
         false,
         ""},
        {"warning",
         "clientwarn",
         "Wartungsarbeiten",
         0,
         0,
         {"demo", "geheim"},
         Outcome::ServiceWarning,
         {{"", "Wartungsarbeiten"}},
         false,
         ""},
        {"HTTP 500",
         "http",
         "500",
         0,
         0,
         {"demo", "geheim"},
         Outcome::TransferFailed,
         {{"", noConnection}},
         false,
         "HttpStatus"},
        {"malformed answer",
         "malformed",
         "",
         0,
         0,
         {"demo", "geheim"},
         Outcome::TransferFailed,
         {{"", noConnection}},
         false,
         "Answer"},
        // The service cancels the order but holds its answer; the user gives up
        // waiting, and the client records nothing it has not heard.
        {"cancelled by the user",
         "delay",
         "30",
         0,
         0,
         {"demo", "geheim"},
         Outcome::TransferFailed,
         {{"", noConnection}},
         false,
         "Aborted"},
        {"too late for the client", "", "", 0, 16, {"demo", "geheim"}, Outcome::NotCancellable, {}, false, ""},
        {"no password", "", "", 0, 0, {"demo", ""}, Outcome::LoginMissing, {}, false, ""},
    };
    // Every transfer runs through a runner whose user cancels when an answer
    // takes seconds; only the held one does.
    CancellingTransferRunner user(std::chrono::seconds(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CancellableMailing mailing = sentLetter(QStringLiteral("%1\n12345 Teststadt").arg(c.name));
        if (!c.faultKind.empty()) fault(c.faultKind, c.faultValue, 1, "2");
        if (c.clockAdvance) control("/sandbox/clock", {{"advance", std::to_string(c.clockAdvance)}});
        // The upload and the earlier rows have left requests behind, so only the difference from
        // this count says anything about the cancellation.
        const int requestsBefore = sandboxRows("SELECT COUNT(*) FROM Requests").value(0).toInt();
        const int errorsBefore = int(logs.errorMessages().size());

        // The time of the click is derived from the stored transfer time, not from the clock: 0
        // minutes is the very moment of sending, 16 minutes are 960 seconds and so past the limit
        // of 900. The begin and end hooks stay empty; only the runner is given.
        const CancellationResult result = cancelOrder(http, provider, db, c.login, mailing, {{}, {}, user.runner()},
                                                      mailing.sentAt.addSecs(c.clientMinutes * 60));

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.notices, c.notices);
        EXPECT_EQ(storedCancellation(mailing.id).isEmpty(), !c.stored);
        EXPECT_EQ(result.failureKind, c.failureKind);
        // These two outcomes are decided before anything is sent. Every other one, failed
        // transfers included, must add exactly one request, so a silent retry would fail here.
        const bool requested = c.outcome != Outcome::NotCancellable && c.outcome != Outcome::LoginMissing;
        EXPECT_EQ(sandboxRows("SELECT COUNT(*) FROM Requests").value(0).toInt(), requestsBefore + (requested ? 1 : 0));
        // Only an answer that was read gives a balance; a warning gives nothing else.
        EXPECT_EQ(result.balance.has_value(), c.outcome == Outcome::Cancelled || c.outcome == Outcome::Refused);
        // Drops the messages logged by the upload and by earlier rows, as the log keeps growing
        // over the loop.
        const QStringList errors = logs.errorMessages().mid(errorsBefore);
        if (c.outcome == Outcome::TransferFailed) {
            // Fatal, because errors[0] below needs an element; a failure here also ends the
            // remaining rows.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith("Fehlerklasse: " + c.failureKind + " | Fehlermeldung: "))
                << errors[0].toStdString();
        } else {
            // A refusal, a warning or a stop before sending is told to the caller by the outcome
            // and leaves no entry in the error log.
            EXPECT_TRUE(errors.isEmpty());
        }
    }
}

}  // namespace
