/*
 * Checks that the register's load gives the same rows, in the same order, as simpler ways of
 * reading the same data. A reference reader runs the whole page as one query, and its rows are
 * compared with those of readRegisterRows. A load limited to some ids is compared with the
 * matching part of the full page, and a load that may use several threads with one held to a
 * single connection. The data is pseudo-random with a fixed seed, so a difference can be
 * reproduced.
 */
#include "client/register/RegisterModel.h"
#include "client/register/RegisterQuery.h"
#include "client/register/RegisterSearch.h"

#include "QtPrinters.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"
#include "store/MailingStoreFixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rows of the one query, read as it was read before the load was split.
void readRegisterRowsInOneQuery(Database& database, RegisterPage page, const RegisterSearch& search,
                                const RegisterQueryRowHandler& handle) {
    // The search values are bound before the query is started, and the same search also shapes the
    // query text, so both calls must get the same one.
    bindRegisterSearch(database, search);
    // One object is refilled for each row and passed by reference, so a handler that keeps rows
    // has to copy them, as push_back does below.
    RegisterQueryRow data;
    for (QueryResult row = database.query(registerQueryText(page, search)); !row.eof(); row.next()) {
        // The fields are matched to the result by position alone. A column added to or moved in
        // the query text shifts the numbers here without any error from the compiler.
        data.id = row.columnInt64(0);
        data.recipient = row.columnText(1);
        data.pageCount = row.columnInt64(2);
        data.region = row.columnInt64(3);
        data.color = row.columnInt64(4);
        data.duplex = row.columnInt64(5);
        data.c4 = row.columnInt64(6);
        data.certifiedMail = row.columnInt64(7);
        data.paymentForm = row.columnInt64(8);
        data.selected = row.columnInt64(9);
        data.addDateTime = row.columnText(10);
        data.sentDateTime = row.columnText(11);
        data.production = row.columnText(12);
        data.productionVat = row.columnText(13);
        data.postage = row.columnText(14);
        data.postageVat = row.columnText(15);
        data.paper = row.columnInt64(16);
        data.paperName = row.columnText(17);
        data.isCollection = row.columnInt64(18) == 1;
        data.pdfAttachmentPlaceholderCount = row.columnInt64(19);
        data.numberOfActiveMergePlaceholder = row.columnInt64(20);
        data.numberOfActiveAndInactiveMergePlaceholder = row.columnInt64(21);
        data.implodePlaceholderCount = row.columnInt64(22);
        data.atLeastOneHasPaper = row.columnInt64(23);
        data.costCentre = row.columnText(24);
        data.processDateTime = row.columnText(25);
        data.canceledDateTime = row.columnText(26);
        data.recipientRecognised = row.columnInt64(27) == 1;
        handle(data);
    }
}

// A register of odd and ordinary mailings alike: collections with blank pages
// and stationery among their letters, letters without a page count or a
// recipient, sent and cancelled ones, a letter of an unfinished splitting run.
class RegisterQueryTest : public MailingStoreTest {
protected:
    void SetUp() override { fill(1); }

    // The ids of the mailings `step` apart.
    void fill(qint64 step) {
        // The fixed seed gives the same register in every run. The values depend on the order of
        // the draws, so one more or one fewer call to random changes everything drawn after it.
        QRandomGenerator random(2027);
        const auto chance = [&](int percent) { return random.bounded(100) < percent; };
        db.begin();
        db.execute("INSERT INTO Paper (Name) VALUES ('Geschäftspapier')");
        // The inner loop advances number, once per letter. A collection begun at 400 is still
        // completed, so the numbers can run up to 403.
        for (qint64 number = 1; number <= 400;) {
            // About one draw in seven starts a collection of two to four letters; otherwise the
            // letter stands alone and has no collection columns.
            const int letters = chance(15) ? 2 + random.bounded(3) : 1;
            // The collection is named after its first letter: with step 1 and number 20, three
            // letters get the ids 20, 21 and 22, all with Collection 20 and the indexes 1 to 3.
            const qint64 head = number * step;
            for (int index = 1; index <= letters; ++index, ++number) {
                const qint64 id = number * step;
                db.addIntegerParameter(":Id", id);
                chance(5) ? db.addNullParameter(":Pages") : db.addIntegerParameter(":Pages", 1 + random.bounded(12));
                db.addIntegerParameter(":Duplex", chance(50));
                chance(20) ? db.addIntegerParameter(":Paper", chance(80) ? 1 : 7) : db.addNullParameter(":Paper");
                chance(3) ? db.addNullParameter(":Recipient")
                          : db.addTextParameter(":Recipient", QStringLiteral("Empfänger %1\n12345 Berlin").arg(id % 7));
                // The day runs from 01 to 28 and is padded to two digits, since the times are
                // text: id 5 gives 2024-03-06. Days repeat, so many letters share the same time.
                db.addTextParameter(":Added",
                                    QStringLiteral("2024-03-%1 10:00:00.000").arg(1 + id % 28, 2, 10, QChar('0')));
                // Sent and cancelled are drawn separately for each letter, so the letters of one
                // collection can differ and a cancelled letter need not have been sent.
                chance(20) ? db.addTextParameter(":Sent", "2024-04-01 09:00:00.000") : db.addNullParameter(":Sent");
                chance(5) ? db.addTextParameter(":Canceled", "2024-04-01 09:05:00.000")
                          : db.addNullParameter(":Canceled");
                if (letters > 1) {
                    db.addIntegerParameter(":Collection", head);
                    db.addIntegerParameter(":CollectionIndex", index);
                } else {
                    db.addNullParameter(":Collection");
                    db.addNullParameter(":CollectionIndex");
                }
                db.addDoubleParameter(":Production", random.bounded(50000) / 100.0);
                db.execute(
                    "INSERT INTO Mailings (Id, PageCount, Region, Color, Duplex, C4, CertifiedMail, PaymentForm, "
                    "Selected, AddDateTime, SentDateTime, Production, ProductionVAT, Postage, PostageVAT, "
                    "Collection, CollectionIndex, Paper, CanceledDateTime, Recipient) VALUES (:Id, :Pages, 1, 0, "
                    ":Duplex, 0, 0, 0, 1, :Added, :Sent, :Production, 19, 85, 0, :Collection, :CollectionIndex, "
                    ":Paper, :Canceled, :Recipient)");
                db.addIntegerParameter(":Id", id);
                db.addTextParameter(":Text", chance(30) ? "Rechnung Nr. 42" : "Mahnung");
                db.execute("INSERT INTO LetterText (Mailing, Text) VALUES (:Id, :Text)");
                // About a quarter of the letters get one to three blank pages, with type and mode
                // drawn separately. Several can share a position, so the counts are tested with
                // values above one.
                for (int blank = chance(25) ? 1 + random.bounded(3) : 0; blank > 0; --blank) {
                    db.addIntegerParameter(":Id", id);
                    db.addIntegerParameter(":Type", 1 + random.bounded(2));
                    db.addIntegerParameter(":Mode", random.bounded(2));
                    db.execute("INSERT INTO Placeholder (Mailing, Position, Type, Mode) VALUES (:Id, 1, :Type, :Mode)");
                }
            }
        }
        // The fifth mailing is entered as belonging to an unfinished run, whatever the distance
        // between the ids.
        db.addIntegerParameter(":Id", 5 * step);
        db.execute("INSERT INTO UnfinishedMailings (Mailing) VALUES (:Id)");
        // Everything is committed before a test loads, because other connections can read only
        // committed rows.
        db.commit();
    }

    // Without a list of ids the whole page is read; with one, only the rows of those mailings.
    std::vector<RegisterQueryRow> rows(RegisterPage page, const RegisterSearch& search,
                                       const std::optional<QList<qint32>>& only = std::nullopt) {
        std::vector<RegisterQueryRow> read;
        readRegisterRows(db, page, search, {only}, [&](const RegisterQueryRow& row) { read.push_back(row); });
        return read;
    }

    std::vector<RegisterQueryRow> rowsOfOneQuery(RegisterPage page, const RegisterSearch& search) {
        std::vector<RegisterQueryRow> read;
        readRegisterRowsInOneQuery(db, page, search, [&](const RegisterQueryRow& row) { read.push_back(row); });
        return read;
    }
};

TEST_F(RegisterQueryTest, GivesTheRowsOfTheOneQueryWithItsSubqueries) {
    // The third case searches in lower case with a star, while the stored text is "Rechnung Nr.
    // 42". The case must still find more than ten rows, so a search that matches nothing fails the
    // test.
    const struct {
        const char* view;
        RegisterPage page;
        RegisterSearch search;
    } cases[] = {
        {"ready to send", RegisterPage::ReadyToSend, {QDate(2000, 1, 1), QDate(2030, 1, 1), {}}},
        {"sent", RegisterPage::Sent, {QDate(2000, 1, 1), QDate(2030, 1, 1), {}}},
        {"ready to send, searched", RegisterPage::ReadyToSend, {QDate(2000, 1, 1), QDate(2030, 1, 1), "rechnung*42"}},
        {"a few days", RegisterPage::ReadyToSend, {QDate(2024, 3, 3), QDate(2024, 3, 9), {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const std::vector<RegisterQueryRow> expected = rowsOfOneQuery(c.page, c.search);
        // Two empty results would be equal and prove nothing.
        ASSERT_GT(expected.size(), 10u);
        const std::vector<RegisterQueryRow> read = rows(c.page, c.search);
        // Has to stop the test on a difference, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(expected[i].id);
            EXPECT_TRUE(read[i] == expected[i]) << "row " << expected[i].id;
        }
    }
}

TEST_F(RegisterQueryTest, RowsOfSomeMailingsAreThoseOfTheWholePage) {
    const RegisterSearch search{QDate(2000, 1, 1), QDate(2030, 1, 1), {}};
    const std::vector<RegisterQueryRow> all = rows(RegisterPage::ReadyToSend, search);
    QList<qint32> some;
    std::vector<RegisterQueryRow> expected;
    // Every third row is taken in page order, and the comparison goes by index, so the limited
    // load has to keep the order of the page as well.
    for (size_t i = 0; i < all.size(); i += 3) {
        some << qint32(all[i].id);
        expected.push_back(all[i]);
    }
    // A member of a collection and a sent mailing are not rows of the page.
    some << 5 << 9999;
    const std::vector<RegisterQueryRow> read = rows(RegisterPage::ReadyToSend, search, some);
    // Ids that are not rows of the page must drop out without leaving an empty row.
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(read[i] == expected[i]) << "row " << expected[i].id;
}

// Hundreds of thousands of ids apart, the rows are read in ranges of ids on
// several threads; collections reach across the ranges.
TEST_F(RegisterQueryTest, ALoadOnSeveralThreadsShowsWhatOneThreadReads) {
    // SetUp has filled the table with ids one apart. The mailings are replaced by ones a thousand
    // apart, which stretches the ids to about 400,000.
    db.execute("DELETE FROM Mailings");
    fill(1000);
    // A two-sided collection whose letters lie in the first, a middle and the last range.
    for (const qint64 id : {1, 250500, 399999}) {
        db.addIntegerParameter(":Id", id);
        db.addIntegerParameter(":Index", id == 1 ? 1 : id == 250500 ? 2 : 3);
        // Only the last letter has stationery, the CASE gives NULL for the others. What the
        // collection's row says about paper therefore depends on a letter far from its head.
        db.execute(
            "INSERT INTO Mailings (Id, PageCount, Region, Color, Duplex, C4, CertifiedMail, PaymentForm, Selected, "
            "AddDateTime, Collection, CollectionIndex, Paper, Recipient) VALUES (:Id, 3, 1, 0, 1, 0, 0, 0, 1, "
            "'2024-03-02 10:00:00.000', 1, :Index, CASE WHEN :Id = 399999 THEN 1 END, 'Erika\n12345 Berlin')");
        db.addIntegerParameter(":Id", id);
        db.execute("INSERT INTO Placeholder (Mailing, Position, Type, Mode) VALUES (:Id, 2, 2, 1)");
    }
    ServiceSettingsValues settings;
    settings.set("fpage", "39.5");
    settings.set("postage1", "85");
    // Flattens the model into the displayed texts, row after row, so a wrong value and a row in
    // the wrong place both show up as a difference.
    const auto shown = [](const RegisterModel& model) {
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                cells << model.index(row, column).data().toString();
        return cells;
    };
    for (const RegisterPage page : {RegisterPage::ReadyToSend, RegisterPage::Sent}) {
        const RegisterLoadInput input{page, {QDate(2000, 1, 1), QDate(2030, 1, 1), {}}, QDate(2024, 5, 1)};
        RegisterModel oneThread;
        // Both models get the same sort state before loading, as their cells are compared in
        // display order.
        oneThread.setSortState({2, false});
        // Inside a transaction the connection reads alone: other connections would not see its changes.
        db.begin();
        oneThread.load(db, input, settings);
        db.commit();
        RegisterModel threads;
        threads.setSortState({2, false});
        // The same input as above but outside a transaction, so this load is free to use further
        // connections.
        threads.load(db, input, settings);
        ASSERT_GT(oneThread.rowCount(), 10);
        EXPECT_EQ(shown(threads), shown(oneThread));
    }
}

}  // namespace
