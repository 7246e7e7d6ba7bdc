// The upload of letters against the sandbox service on loopback: what each
// request carries, what the service then holds, what the register records,
// and how lost answers, refusals, warnings, cancels and failed recordings end
// without losing a letter or ordering one twice.
#include "UploadFixture.h"

namespace {

using Outcome = UploadResult::Outcome;

// googletest builds a new fixture object for each test, so lastId starts at 0 and the first letter
// added gets id 1. Expected texts such as "copies 1" and "Die Sendung 1" further down rely on
// that.
class UploadTest : public UploadFixture {};

TEST_F(UploadTest, CheckedLettersBecomeOneOrderEachAndAreRecordedAsSent) {
    const QDate processingDate = QDate::currentDate().addDays(10);
    const QString date = processingDate.toString(Qt::ISODate);
    // The three letters differ in every option between them, so a swapped field would show. The
    // options run region, colour, duplex, C4, certified mail, payment form: {2, 1, 0, 0, 2, 0} of
    // the second letter comes back below as "2|1|0|0|2|0" behind its page count.
    const qint64 inland =
        addLetter({"Erika Mustermann\nHeidestraße 17\n51147 Köln", 1, {1, 0, 0, 0, 0, 0}, "Vertrieb", processingDate});
    const qint64 abroad = addLetter({"John Smith\n10 Downing Street\nLondon", 3, {2, 1, 0, 0, 2, 0}});
    // Two-sided with a blank page after an attachment: four pages go out.
    const qint64 twoSided = addLetter({"Max Muster\nHauptstraße 1\n10115 Berlin", 3, {1, 0, 1, 1, 0, 2}, {}, {}, 2});
    const QList<UploadMailing> mailings = checkedMailings();
    ASSERT_EQ(mailings.size(), 3);

    // Keeps the largest total any progress call announced. It must exceed the size of a three-page
    // letter's PDF, which shows that the progress covers a request with its file and not just the
    // small form fields. The callback holds a reference, so the variable has to outlive the
    // upload.
    qint64 largestExpected = 0;
    UploadHooks uploadHooks = hooks();
    uploadHooks.requestProgress = [&](qint64, qint64 expected) {
        largestExpected = std::max(largestExpected, expected);
    };
    Upload upload(http, provider, db, std::move(uploadHooks));
    const UploadResult result = upload.run(login, mailings);

    EXPECT_EQ(result.outcome, Outcome::Completed);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.notices, QList<ServiceNotice>{successNotice});
    EXPECT_GT(largestExpected, letterPdf("x", 3).size());
    ASSERT_EQ(result.sent.size(), 3);

    // In the register's order, one order per letter under the order id it was
    // sent with, with its pages (the blank page included) and options.
    const QMap<qint64, QString> ordered = {
        {inland, "|1|1|0|0|0|0|0|Erika Mustermann * Heidestraße 17 * 51147 Köln|Vertrieb|" + date + "|1"},
        {abroad, "|3|2|1|0|0|2|0|John Smith * 10 Downing Street * London|||1"},
        {twoSided, "|4|1|0|1|1|0|2|Max Muster * Hauptstraße 1 * 10115 Berlin|||1"},
    };
    // Order ids are known only after the run, so the expected rows are put together from the
    // result: the order id in front, the fixed part from the table above behind it. The map is
    // kept for looking up each letter's request later.
    QMap<qint64, QString> orderIds;
    QStringList expectedOrders, expectedEvents;
    for (int letter = 0; letter < 3; ++letter) {
        const qint64 id = mailings[letter].id;
        EXPECT_EQ(result.sent[letter].id, id);
        orderIds.insert(id, result.sent[letter].orderId);
        expectedOrders << result.sent[letter].orderId + ordered.value(id);
        // Fixes the order of the hooks for each letter: it begins, its copies are kept, then it is
        // reported as sent, all before the next letter begins. If mailing 1 goes first, the list
        // opens with "letter 1 of 3", "copies 1", "sent 1".
        expectedEvents << QStringLiteral("letter %1 of 3").arg(letter + 1) << QStringLiteral("copies %1").arg(id)
                       << QStringLiteral("sent %1").arg(id);
    }
    // The last column is a condition that SQLite returns as 1 when the digest is 32 characters
    // long and in upper case, hence the "|1" closing each expected row. Sorting by rowid as well
    // keeps the order of arrival when two orders share a ReceivedAt.
    EXPECT_EQ(sandboxRows("SELECT UniqueId, Pages, Region, Color, Duplex, C4, CertifiedMail, PaymentForm, Recipient, "
                          "CostCentre, ProcessDate, Md5 = upper(Md5) AND length(Md5) = 32 FROM Orders "
                          "ORDER BY ReceivedAt, rowid"),
              expectedOrders);
    EXPECT_EQ(events, expectedEvents);

    // The fields of a request in their order; the file is named by its digest.
    const auto requestFields = [&](qint64 id) {
        // Finds the request through the order id it carried, then lists its fields by position.
        // This needs a single request per order id, which holds here because each letter goes out
        // once without a retry.
        return sandboxRows(
            "SELECT Name, Value, FileName, ContentType FROM RequestFields WHERE RequestId = "
            "(SELECT RequestId FROM RequestFields WHERE Name = 'uniqueid' AND Value = '" +
            orderIds.value(id) + "') ORDER BY Position");
    };
    const QString md5 =
        sandboxRows("SELECT Md5 FROM Orders WHERE UniqueId = '" + orderIds.value(inland) + "'").value(0);
    // Nineteen fields with a processing date. The digest appears twice, as the file name of the
    // data field and as md5hash, and both must equal what the order holds. The lines of the
    // recipient are joined by " * ". Password and data show NULL where their value would stand.
    EXPECT_EQ(
        requestFields(inland),
        QStringList({"action|1||text/plain", "uniqueid|" + orderIds.value(inland) + "||text/plain",
                     "providerid|sandbox||text/plain", "os|windows||text/plain", "clientversion|30008||text/plain",
                     "username|demo||text/plain", "password|NULL||text/plain; charset=UTF-8",
                     "processdate|" + date + "||text/plain", "costcentre|Vertrieb||text/plain",
                     "data|NULL|" + md5 + "|multipart/form-data; charset=UTF-8", "md5hash|" + md5 + "||text/plain",
                     "recipient|Erika Mustermann * Heidestraße 17 * 51147 Köln||text/plain; charset=UTF-8",
                     "pages|1||text/plain", "region|1||text/plain", "color|0||text/plain", "duplex|0||text/plain",
                     "c4envelope|0||text/plain", "certifiedmail|0||text/plain", "paymentform|0||text/plain"}));
    // Without a processing date the field is left out; the cost centre goes empty.
    const QStringList withoutDate = requestFields(abroad);
    // One fewer than the nineteen above. The size is asserted first because the lines below index
    // into the list: processdate would stand at index 7, so its absence moves costcentre there and
    // data to 8.
    ASSERT_EQ(withoutDate.size(), 18);
    EXPECT_TRUE(withoutDate[6].startsWith("password|"));
    EXPECT_EQ(withoutDate[7], "costcentre|||text/plain");
    EXPECT_TRUE(withoutDate[8].startsWith("data|NULL|"));

    // The balance of the last answer is what the account holds now.
    ASSERT_TRUE(result.balance.has_value());
    EXPECT_EQ(*result.balance, fund());
    // The fund must have dropped by exactly the sum of the charges held with the orders. The check
    // that charges are above zero belongs to it, since the equation would also hold if nothing had
    // been charged at all.
    EXPECT_DOUBLE_EQ(fund(), startingFund - charges());
    EXPECT_GT(charges(), 0);

    // The register: nothing left to send; the sent page shows the letters with the prices they were sent at.
    EXPECT_EQ(registerPage(RegisterPage::ReadyToSend)->rowCount(), 0);
    const std::unique_ptr<RegisterModel> sentPage = registerPage(RegisterPage::Sent);
    ASSERT_EQ(sentPage->rowCount(), 3);
    // The prices were read from the ready-to-send page before the run and are compared with the
    // sent page loaded after it. The check for a production price above zero keeps two empty
    // prices from passing as equal.
    for (const UploadMailing& mailing : mailings) {
        SCOPED_TRACE(mailing.id);
        const std::optional<RegisterRow> row = sentPage->findMailing(qint32(mailing.id));
        ASSERT_TRUE(row.has_value());
        EXPECT_NE(row->sentDateTime, 0);
        EXPECT_DOUBLE_EQ(row->production, mailing.prices.production);
        EXPECT_DOUBLE_EQ(row->postage, mailing.prices.postage);
        EXPECT_DOUBLE_EQ(row->productionVat, mailing.prices.productionVat);
        EXPECT_GT(row->production, 0);
    }
    EXPECT_EQ(upload.retryCount(), 0);
}

// A fault meets the second of three letters, after the first was accepted.
// The first run ends as the fault demands, the second sends what is left: in
// the end every letter is one order, charged once, and recorded as sent.
TEST_F(UploadTest, FaultsOnTheWayNeverLoseNorDoubleALetter) {
    // Must stay below the delay of 10 in the time-out case, so that the client stops waiting
    // before the answer comes and the run ends as a Network failure.
    http.setReadTimeout(1);
    const struct {
        const char* name;
        std::string kind;
        std::string value;
        // How many upload requests in a row the fault meets. With "received 2" one fault is
        // overcome within the run, while three use up its attempts: a further attempt in the same
        // run would have met no fault and got through.
        int count;
        Outcome outcome;
        // Set only in the rows that schedule a retry. Those rows expect no notices, so a failure
        // that will be retried is reported by its kind and not shown as a message.
        QString failureKind;
        QList<ServiceNotice> notices;
        // Counted at the service, not from the client's result. 1 means only the first letter
        // arrived, 3 that all did, and 2 that the service took the second letter although the
        // client never saw the answer and still holds it as unsent.
        int ordersAfterFirstRun;  // of the three letters
    } cases[] = {
        // The service processed the letter, its answer was lost.
        {"dropped connection", "drop", "", 1, Outcome::RetryScheduled, "Network", {}, 2},
        {"time-out", "delay", "10", 1, Outcome::RetryScheduled, "Network", {}, 2},
        {"HTTP 500", "http", "500", 1, Outcome::RetryScheduled, "HttpStatus", {}, 1},
        {"malformed XML", "malformed", "", 1, Outcome::RetryScheduled, "Answer", {}, 1},
        {"received 0",
         "received",
         "0",
         1,
         Outcome::CredentialsRefused,
         "",
         {keyedNotice("client_error_credentials_incorrect")},
         1},
        {"received empty",
         "received",
         "",
         1,
         Outcome::MalformedAnswer,
         "",
         {keyedNotice("client_error_server_format")},
         1},
        {"received 2 once: sent again at once", "received", "2", 1, Outcome::Completed, "", {successNotice}, 3},
        {"received 2 three times", "received", "2", 3, Outcome::RetryScheduled, "Answer", {}, 1},
        {"warning",
         "clientwarn",
         "Wartungsarbeiten bis 14 Uhr",
         1,
         Outcome::ServiceWarning,
         "",
         {{"", "Wartungsarbeiten bis 14 Uhr"}},
         1},
        {"information",
         "clientinfo",
         "Neue Preise ab Mai",
         1,
         Outcome::Completed,
         "",
         {{"", "Neue Preise ab Mai"}, successNotice},
         3},
    };
    // The cases share one database and one sandbox. Putting the case name into the recipient lets
    // ordersFor count only the letters of this case, and the check at the end that nothing is left
    // checked makes sure the next case starts with its own three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int letter = 1; letter <= 3; ++letter)
            addLetter({QStringLiteral("%1\nBrief %2\n12345 Teststadt").arg(c.name).arg(letter), letter});
        const QList<UploadMailing> mailings = checkedMailings();
        ASSERT_EQ(mailings.size(), 3);
        // Sets the fault from the hook that runs once the first letter is recorded, so the next
        // upload request, the one for the second letter, is the first to meet it. Set before the
        // run, it would hit the first letter instead.
        afterSent = [&](qint64 id) {
            if (id == mailings[0].id) fault(c.kind, c.value, c.count);
        };
        // The same object serves both runs because it carries the retry count, which the first run
        // may raise and the second has to bring back to zero.
        Upload upload(http, provider, db, hooks());

        const UploadResult first = upload.run(login, mailings);
        // The callback refers to the mailings of this pass of the loop, while afterSent belongs to
        // the fixture and outlives them, so it is cleared before they go.
        afterSent = nullptr;
        EXPECT_EQ(first.outcome, c.outcome);
        EXPECT_EQ(first.failureKind, c.failureKind);
        EXPECT_EQ(first.notices, c.notices);
        int orders = 0;
        for (const UploadMailing& mailing : mailings) orders += ordersFor(mailing.recipientText);
        EXPECT_EQ(orders, c.ordersAfterFirstRun);
        EXPECT_TRUE(isSent(mailings[0].id));
        if (c.outcome != Outcome::Completed) {
            EXPECT_EQ(first.sent.size(), 1);
            EXPECT_FALSE(isSent(mailings[1].id));
            EXPECT_FALSE(isSent(mailings[2].id));
        }
        if (c.outcome == Outcome::RetryScheduled) {
            EXPECT_EQ(upload.retryCount(), 1);
            // The pause grows by five seconds with each failure in a row, and this is the first
            // one: 5 * 1.
            EXPECT_EQ(first.retryPause, std::chrono::seconds(5));
        }

        // The letters still checked go again, the second under the same order id.
        if (c.outcome != Outcome::Completed) {
            EXPECT_EQ(upload.run(login, checkedMailings()).outcome, Outcome::Completed);
            EXPECT_EQ(upload.retryCount(), 0);
        }
        for (const UploadMailing& mailing : mailings) EXPECT_EQ(ordersFor(mailing.recipientText), 1);
        for (const UploadMailing& mailing : mailings) EXPECT_TRUE(isSent(mailing.id));
        // The orders of earlier cases count on both sides, so this holds across the whole table. A
        // letter charged a second time on being sent again would lower the fund without adding to
        // the charges of the orders.
        EXPECT_DOUBLE_EQ(fund(), startingFund - charges());
        EXPECT_TRUE(checkedMailings().isEmpty());
    }
}

TEST_F(UploadTest, CancelEndsTheTransferAfterTheLetterInHand) {
    for (int letter = 1; letter <= 3; ++letter) addLetter({QStringLiteral("Empfänger %1").arg(letter), 1});
    // Held in an optional so that emplace can replace it when a phase needs other hooks. The
    // callbacks refer to the optional itself and therefore reach whichever upload it holds when
    // they run.
    std::optional<Upload> upload;
    upload.emplace(http, provider, db, hooks());
    // A failed transfer before raises the retry count; a cancelled one ends normally and clears it.
    fault("http", "503", 1);
    ASSERT_EQ(upload->run(login, checkedMailings()).outcome, Outcome::RetryScheduled);
    ASSERT_EQ(upload->retryCount(), 1);

    // Asks for the cancel from the hook that follows the recording, so the letter in hand is
    // complete and the run stops before the next. One of three is sent, two stay checked, and the
    // outcome is still Completed, with the cancelled flag set.
    afterSent = [&](qint64) { upload->requestCancel(); };
    const UploadResult betweenLetters = upload->run(login, checkedMailings());
    EXPECT_EQ(betweenLetters.outcome, Outcome::Completed);
    EXPECT_TRUE(betweenLetters.cancelled);
    EXPECT_EQ(betweenLetters.sent.size(), 1);
    EXPECT_EQ(betweenLetters.notices, QList<ServiceNotice>{successNotice});
    EXPECT_EQ(upload->retryCount(), 0);
    EXPECT_EQ(checkedMailings().size(), 2);

    // Cancelled while the next letter's request is in flight: that letter stays unsent.
    afterSent = nullptr;
    UploadHooks inFlight = hooks();
    int letter = 0;
    // Replaces the fixture's hook, so only the number of the current letter is kept. It stays 0
    // until the first letter begins, which keeps a progress call before that from cancelling.
    inFlight.letterBegins = [&](int number, int) { letter = number; };
    inFlight.requestProgress = [&](qint64, qint64) {
        if (letter == 1) upload->requestCancel();
    };
    upload.emplace(http, provider, db, std::move(inFlight));
    const UploadResult aborted = upload->run(login, checkedMailings());
    EXPECT_EQ(aborted.outcome, Outcome::Completed);
    EXPECT_TRUE(aborted.cancelled);
    EXPECT_TRUE(aborted.sent.isEmpty());
    EXPECT_EQ(checkedMailings().size(), 2);

    // The next transfer sends both; each letter is one order.
    upload.emplace(http, provider, db, hooks());
    EXPECT_EQ(upload->run(login, checkedMailings()).outcome, Outcome::Completed);
    // Counts every order in the sandbox: one from the run cancelled between letters and two from
    // the last. Neither the run that met HTTP 503 nor the aborted request may have left an
    // additional one.
    EXPECT_EQ(sandboxRows("SELECT COUNT(*) FROM Orders"), QStringList{"3"});
    EXPECT_TRUE(checkedMailings().isEmpty());
}

TEST_F(UploadTest, AcceptedLetterThatCannotBeRecordedGoesAgainUnderTheSameOrder) {
    const qint64 id = addLetter({"Erika Mustermann\n51147 Köln", 2});
    // The database refuses to record the transfer, as after a crash between the answer and the record.
    db.execute(
        "CREATE TRIGGER RefuseTransfer BEFORE UPDATE OF SentDateTime ON Mailings "
        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    Upload upload(http, provider, db, hooks());
    const UploadResult first = upload.run(login, checkedMailings());
    EXPECT_EQ(first.outcome, Outcome::RetryScheduled);
    EXPECT_EQ(first.failureKind, "Database");
    // The text raised by the trigger has to come through in the failure message, so that the cause
    // in the database can be recognised.
    EXPECT_TRUE(first.failureMessage.contains("disk I/O error")) << first.failureMessage.toStdString();
    // A letter counts as sent only once it is recorded. The service already holds its order here,
    // yet the result lists nothing, and no copies are kept either, because that step comes after
    // the recording.
    EXPECT_TRUE(first.sent.isEmpty());
    EXPECT_FALSE(isSent(id));
    EXPECT_FALSE(events.contains("copies 1"));
    // Keeps order id and charge as the service holds them after the failed recording. Finding the
    // same single row after the second run shows that the repeat neither added an order nor
    // changed the charge.
    const QStringList orderBefore = sandboxRows("SELECT UniqueId, Charge FROM Orders");
    ASSERT_EQ(orderBefore.size(), 1);

    db.execute("DROP TRIGGER RefuseTransfer");
    const UploadResult second = upload.run(login, checkedMailings());
    EXPECT_EQ(second.outcome, Outcome::Completed);
    ASSERT_EQ(second.sent.size(), 1);
    EXPECT_EQ(sandboxRows("SELECT UniqueId, Charge FROM Orders"), orderBefore);
    // The separator is part of the comparison, so the whole order id has to match and not just its
    // beginning.
    EXPECT_TRUE(orderBefore[0].startsWith(second.sent[0].orderId + '|'));
    EXPECT_TRUE(isSent(id));
    EXPECT_DOUBLE_EQ(fund(), startingFund - charges());
}

TEST_F(UploadTest, UnreachableServiceIsRetriedElevenTimesThenGivenUp) {
    const qint64 id = addLetter({"Erika Mustermann", 1});
    provider.backendUrl = "https://127.0.0.1:1/client-software/backend";
    Upload upload(http, provider, db, hooks());
    // Each failed run lengthens the pause by five seconds: 5, 10, 15 and so on up to maxRetries.
    // The outcome is asserted, so a run that ends otherwise stops the test at once.
    for (int retry = 1; retry <= Upload::maxRetries; ++retry) {
        const UploadResult result = upload.run(login, checkedMailings());
        ASSERT_EQ(result.outcome, Outcome::RetryScheduled);
        EXPECT_EQ(result.retryPause, std::chrono::seconds(5 * retry));
        EXPECT_EQ(result.failureKind, "Network");
        EXPECT_TRUE(result.notices.isEmpty());
    }
    // Failures that will still be retried leave no error in the log. Only giving up writes one,
    // which is why the two runs below produce exactly two.
    EXPECT_TRUE(logs.errorMessages().isEmpty());

    const QString confirmation = Localisation::text("client_error_server_confirmation_1") + "\r\n" +
                                 Localisation::text("client_error_server_confirmation_2") + "\r\n" +
                                 Localisation::text("client_error_server_confirmation_3");
    // Runs twice to show that giving up does not reset the count: the next failure gives up again
    // at once instead of starting a new series of retries.
    for (int failure = 1; failure <= 2; ++failure) {
        const UploadResult result = upload.run(login, checkedMailings());
        EXPECT_EQ(result.outcome, Outcome::GaveUp);
        EXPECT_EQ(result.notices, QList<ServiceNotice>({{QString(), confirmation}}));
    }
    const QStringList errors = logs.errorMessages();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("Fehlerklasse: Network | Fehlermeldung: " + provider.backendUrl + ": "))
        << errors[0].toStdString();
    EXPECT_FALSE(isSent(id));

    // A transfer that ends normally starts the count anew.
    provider.backendUrl = sandbox->url("/client-software/backend");
    Upload reachable(http, provider, db, hooks());
    // Giving up leaves the letter checked and unsent, so checkedMailings still returns it and it
    // can go out once the service is reachable.
    EXPECT_EQ(reachable.run(login, checkedMailings()).outcome, Outcome::Completed);
    EXPECT_TRUE(isSent(id));
}

// A collection whose member cannot be read would go out without that
// member's pages: the transfer ends before its request, and says which.
TEST_F(UploadTest, ACollectionThatCannotBeComposedWholeIsNotSent) {
    const qint64 head = addLetter({"Erika Mustermann\nHeidestraße 17\n51147 Köln", 2});
    const qint64 member = addLetter({"Erika Mustermann\nHeidestraße 17\n51147 Köln", 1});
    // The update has no WHERE because the table holds just these two letters. Both get the head's
    // id as their collection, and the index follows from the ids: head 1 gives 1 - 1 + 1 = 1,
    // member 2 gives 2 - 1 + 1 = 2.
    db.addIntegerParameter(":Head", head);
    db.execute("UPDATE Mailings SET Collection = :Head, CollectionIndex = Id - :Head + 1");
    db.addIntegerParameter(":Member", member);
    db.execute("UPDATE Content SET Data = 'beschädigt' WHERE Mailing = :Member");
    QStringList compositionNotices;
    // Has to be set before the run, because the compose hook passes the fixture's environment on
    // when a letter is composed. The composer's own short notice arrives here, while the text
    // naming head and member arrives in the result.
    environment.showNotice = [&](const QString& text) { compositionNotices << text; };
    const QList<UploadMailing> mailings = checkedMailings();
    // The register offers the collection as one row under its head, so two stored letters make one
    // mailing to send.
    ASSERT_EQ(mailings.size(), 1);

    Upload upload(http, provider, db, hooks());
    const UploadResult result = upload.run(login, mailings);

    EXPECT_EQ(result.outcome, Outcome::CompositionFailed);
    EXPECT_EQ(result.notices, (QList<ServiceNotice>{{"", QStringLiteral("Die Sendung %1 kann nicht zusammengestellt "
                                                                        "werden: Der gespeicherte Brief ihrer "
                                                                        "Sendung %2 ist nicht lesbar.")
                                                             .arg(head)
                                                             .arg(member)}}));
    EXPECT_EQ(compositionNotices, QStringList{"Fehler beim mergen"});
    // Counts only requests with action 1, the value an upload carries, because SetUp has already
    // exchanged settings with the same sandbox.
    EXPECT_EQ(sandboxRows("SELECT COUNT(*) FROM Requests WHERE Action = '1'"), QStringList{"0"});
    EXPECT_FALSE(isSent(head));
    EXPECT_FALSE(isSent(member));
}

TEST_F(UploadTest, TransfersThatEndBeforeAnyRequest) {
    addLetter({"Erika Mustermann", 1});
    // The text of the exception becomes the notice as it stands. The empty document below brings
    // no text of its own, so there the upload words the notice itself and names the mailing by its
    // id.
    const auto compositionFails = [](const UploadMailing&) -> UploadDocument {
        throw std::runtime_error("Die Sendung kann nicht gelesen werden");
    };
    const auto nothingComposed = [](const UploadMailing&) { return UploadDocument(); };
    // Each row breaks a single condition and leaves the others in order, so the outcome can come
    // only from that one. An empty compose keeps the fixture's real composer.
    const struct {
        const char* name;
        LoginData login;
        bool checked;
        bool mandatoryUpdate;
        std::function<UploadDocument(const UploadMailing&)> compose;
        Outcome outcome;
        QList<ServiceNotice> notices;
    } cases[] = {
        {"mandatory update pending", {"demo", "geheim"}, true, true, {}, Outcome::MandatoryUpdate, {}},
        {"nothing checked", {"demo", "geheim"}, false, false, {}, Outcome::NothingToSend, {}},
        {"no password", {"demo", ""}, true, false, {}, Outcome::LoginMissing, {}},
        {"composition fails",
         {"demo", "geheim"},
         true,
         false,
         compositionFails,
         Outcome::CompositionFailed,
         {{"", "Die Sendung kann nicht gelesen werden"}}},
        {"nothing composed",
         {"demo", "geheim"},
         true,
         false,
         nothingComposed,
         Outcome::CompositionFailed,
         {{"", "Die Sendung 1 konnte nicht für die Übertragung aufbereitet werden."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadHooks caseHooks = hooks();
        if (c.compose) caseHooks.compose = c.compose;
        caseHooks.mandatoryUpdatePending = [&c] { return c.mandatoryUpdate; };
        Upload upload(http, provider, db, std::move(caseHooks));
        const UploadResult result = upload.run(c.login, c.checked ? checkedMailings() : QList<UploadMailing>());
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.notices, c.notices);
        EXPECT_FALSE(result.balance.has_value());
        // None of these endings counts as a failed transfer, so no retry is due. There is no
        // balance either, as that comes with an answer from the service.
        EXPECT_EQ(upload.retryCount(), 0);
        EXPECT_EQ(sandboxRows("SELECT COUNT(*) FROM Requests WHERE Action = '1'"), QStringList{"0"});
    }
    // One letter serves all the cases, since none of them may send it or take it off the
    // ready-to-send page.
    EXPECT_EQ(checkedMailings().size(), 1);
}

}  // namespace
