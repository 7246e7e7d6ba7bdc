/*
 * Checks the way from stored mailings to what the register shows: loaded rows, model cells,
 * prices, totals and dates. Tests store letters through the fixture, adjust single columns and
 * then load again, because rows and models hold what was read at load time. The ready-to-send page
 * works out pages and prices from the current settings, while the sent page shows what was stored
 * with the mailing. Captions and date parsing are tested without a database.
 */
#include "client/register/RegisterDateTime.h"
#include "client/register/RegisterListing.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTotals.h"
#include "client/store/StoredDateTime.h"

#include "RegisterFixture.h"

namespace {

// Gives its tests a look at a single cell as display text, for cases that store just one mailing
// or one collection.
class RegisterLoadTest : public RegisterTest {
protected:
    // The text the grid shows in a column of the only row.
    QString shown(int column, RegisterPage page = RegisterPage::ReadyToSend) {
        // A fresh model is loaded on each call, so a column changed between two calls shows up in
        // the second.
        RegisterModel model;
        model.load(db, {page, {}}, settings);
        // ASSERT_EQ cannot be used here, because it returns without a value and this method
        // returns a string.
        EXPECT_EQ(model.rowCount(), 1);
        return model.data(model.index(0, column), Qt::DisplayRole).toString();
    }
};

TEST_F(RegisterLoadTest, CollectionIsOneRowWithCountPrefixSummedPagesAndDiverseStationery) {
    const QString recipient = "Max Muster\nHauptstr. 1\n12345 Berlin";
    const qint64 head = add(letter(recipient, 2));
    const qint64 second = add(letter(recipient, 3));
    const qint64 third = add(letter(recipient, 4));
    // The three letters become one row under the head's id, with 2 + 3 + 4 = 9 pages. Only the
    // third gets stationery below, and that difference is what makes column 8 read "Diverse".
    combine({head, second, third});
    set(third, "Paper", addPaper("Briefkopf"));

    const RegisterRows rows = load();

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, head);
    EXPECT_TRUE(rows[0].isCollection);
    EXPECT_EQ(rows[0].recipientLine(1), u"3 Sendungen: Max Muster");
    EXPECT_EQ(rows[0].pageCount, 9);
    EXPECT_EQ(shown(8), "Diverse");
    EXPECT_EQ(shown(17), "9");

    set(third, "Paper", QVariant());
    // With the stationery taken away again the letters agree, so the common value is shown.
    EXPECT_EQ(shown(8), "Ohne");
}

TEST_F(RegisterLoadTest, SingleMailingShowsItsStationeryAndCostCentreOrOhne) {
    const qint64 id = add(letter());
    EXPECT_EQ(shown(8), "Ohne");
    EXPECT_EQ(shown(9), "Ohne");

    set(id, "Paper", addPaper("Briefkopf"));
    set(id, "CostCentre", "Vertrieb");
    EXPECT_EQ(shown(8), "Briefkopf");
    EXPECT_EQ(shown(9), "Vertrieb");

    // This comes last because it empties the table the name is looked up in; the column then falls
    // back to the text for no stationery.
    db.execute("DELETE FROM Paper");
    EXPECT_EQ(shown(8), "Ohne") << "the stationery set is gone";
}

// A recipient read by text recognition says so on every recipient column, and only there.
TEST_F(RegisterLoadTest, RecipientReadFromAPictureCarriesATooltip) {
    const qint64 id = add(letter());
    RegisterModel model;
    // Loads the model anew for each question, so the column set between the checks is seen.
    const auto tipOf = [&](int column) {
        model.load(db, {RegisterPage::ReadyToSend, {}}, settings);
        return model.data(model.index(0, column), Qt::ToolTipRole);
    };
    // The value has to be invalid rather than an empty text, as an invalid one means there is no
    // tooltip at all.
    EXPECT_FALSE(tipOf(2).isValid()) << "read from text";

    set(id, "RecipientRecognised", 1);
    for (int column = 2; column <= 7; ++column) EXPECT_EQ(tipOf(column).toString(), "per Texterkennung gelesen");
    EXPECT_FALSE(tipOf(8).isValid()) << "not a recipient column";
}

TEST_F(RegisterLoadTest, DuplexPageCountGrowsByTheBlankPagesOfTheProductionPdf) {
    // Blank pages count only when the letter is two-sided and the placeholder's mode is 1. With
    // inactive placeholders, 5 pages grow just to the even 6; with one active merge placeholder
    // they are 5 + 1 = 6 already and need no closing page.
    const struct {
        const char* mailing;
        int duplex;
        UnmodifiedPlaceholders placeholders;  // type, mode, position
        int shownPages;
    } cases[] = {
        // 5 pages, an active attachment and merge placeholder, and the page
        // that lets the document end on a back side.
        {"duplex with active placeholders", 1, {{1, 1, 2}, {2, 1, 4}}, 8},
        {"simplex with active placeholders", 0, {{1, 1, 2}, {2, 1, 4}}, 5},
        {"duplex with inactive placeholders", 1, {{1, 0, 2}, {2, 0, 4}}, 6},
        {"duplex of an even count", 1, {{2, 1, 4}}, 6},
    };
    for (const auto& c : cases) {
        NewMailing mailing = letter("Max Muster\nHauptstr. 1\n12345 Berlin", 5);
        mailing.options.duplex = c.duplex;
        mailing.placeholders = c.placeholders;
        const qint64 id = add(mailing);

        const RegisterRows rows = load();

        ASSERT_EQ(rows.size(), 1u) << c.mailing;
        EXPECT_EQ(rows[0].pageCount, c.shownPages) << c.mailing;
        set(id, "SentDateTime", "2024-01-01 00:00:00.000");  // out of the next case's way
    }
    // The three ones are the attachment page, the merge page and the closing page of the first
    // case, whose letter got id 1 in the new database.
    EXPECT_TRUE(
        logs.debugMessages().contains(QString("Sendung 1 ist duplex: Die Seitenanzahl für die "
                                              "Preisberechnung wird um 1 + 1 + 1 Seiten nach oben korrigiert")));
}

TEST_F(RegisterLoadTest, MarkCellsShowTheMarkAndTheOptionsOfTheRow) {
    using Mark = RegisterModel::Mark;
    // Region values 0 and 1 both show as inland; only 2 shows as abroad.
    const struct {
        const char* mailing;
        MailingOptions options;  // region, color, duplex, c4, certified mail, payment form
        int selected;
        QList<Mark> marks;  // mark, region, colour, duplex, C4 column
    } cases[] = {
        {"plain, unmarked", {0, 0, 0, 0, 0, 0}, 0, {Mark::Off, Mark::Inland, Mark::Off, Mark::Off, Mark::Off}},
        {"naming Germany, in colour", {1, 1, 0, 0, 0, 0}, 1, {Mark::On, Mark::Inland, Mark::On, Mark::Off, Mark::Off}},
        {"abroad, two-sided in C4", {2, 0, 1, 1, 0, 0}, 1, {Mark::On, Mark::Abroad, Mark::Off, Mark::On, Mark::On}},
    };
    const int markColumns[] = {RegisterColumns::mark, 10, 14, 15, 16};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mailing);
        // Each case starts from an empty table, so row 0 is its own letter.
        db.execute("DELETE FROM Mailings");
        NewMailing mailing = letter("Max Muster\nHauptstr. 1\n12345 Berlin", 4);
        mailing.options = c.options;
        set(add(mailing), "Selected", c.selected);
        RegisterModel model;
        model.load(db, {RegisterPage::ReadyToSend, {}}, settings);
        QList<Mark> marks;
        for (const int column : markColumns)
            marks << model.data(model.index(0, column), RegisterModel::markRole).value<Mark>();
        EXPECT_EQ(marks, c.marks);
        // Columns without a mark answer with an invalid value, which lets a caller tell them from
        // a mark that is off.
        EXPECT_FALSE(model.data(model.index(0, 2), RegisterModel::markRole).isValid()) << "a text column";
    }
}

TEST_F(RegisterLoadTest, ReadyToSendRowsArePricedFromThePriceList) {
    // Prices are in cents. The values are chosen so that a wrong item or a wrong number of pages
    // changes the sum.
    const char* const priceList[][2] = {
        {"vat", "19"},       {"fpage", "100"},     {"pagebw", "10"},          {"page4c", "5"},    {"pagefi", "1"},
        {"pagefic", "2"},    {"c4envelope", "50"}, {"paymentform", "7"},      {"postage1", "80"}, {"postage2", "95"},
        {"postage3", "155"}, {"wpostage3", "370"}, {"wcertifiedmail2", "350"}};
    for (const auto& price : priceList) settings.set(price[0], price[1]);
    settings.set("postagevat", "0");

    NewMailing plain = letter();
    const qint64 plainId = add(plain);
    // Colour, two-sided, 5 pages and two active placeholders: priced as 8 pages on 4 sheets.
    NewMailing duplex = letter("Max Muster\nHauptstr. 1\n12345 Berlin", 5);
    duplex.options = {1, 1, 1, 0, 0, 0};
    duplex.placeholders = {{1, 1, 2}, {2, 1, 4}};
    const qint64 duplexId = add(duplex);
    // Abroad in a C4 envelope, registered, with SEPA payment form.
    NewMailing abroad = letter("Jan Jansen\nDorpsstraat 1\n1234 AB Utrecht", 3);
    abroad.options = {2, 0, 0, 1, 2, 2};
    const qint64 abroadId = add(abroad);

    // Reads the rows through the listing rather than the model, so pages and prices can be
    // compared as numbers.
    const QList<RegisterListingRow> rows = listRegisterRows(db, {RegisterPage::ReadyToSend, {}}, settings, {0, false});

    ASSERT_EQ(rows.size(), 3);
    const struct {
        qint64 id;
        int pages;
        double production, postage;
    } expected[] = {
        {plainId, 1, 100, 80},
        {duplexId, 8, 100 + 5 + 7 * (10 + 5) + 3 * 1, 95},
        {abroadId, 3, 100 + 50 + 7 + 2 * 10 + 2 * 2, 370 + 350},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].pageCount, expected[i].pages) << rows[i].id;
        EXPECT_DOUBLE_EQ(rows[i].production, expected[i].production) << rows[i].id;
        EXPECT_DOUBLE_EQ(rows[i].postage, expected[i].postage) << rows[i].id;
        EXPECT_DOUBLE_EQ(rows[i].total, expected[i].production + expected[i].postage) << rows[i].id;
    }
    const RegisterRow first = load().front();
    EXPECT_EQ(first.productionVat, 19);
    EXPECT_EQ(first.postageVat, 0);
}

TEST_F(RegisterLoadTest, PricesAreShownWithThreeDecimalsAndADecimalComma) {
    // Half a cent needs the third decimal: 123456.5 cents are 1234,565 euros. Thousands are not
    // grouped, and the total of 123541.5 cents becomes 1235,415.
    settings.set("fpage", "123456.5");
    settings.set("postage1", "85");
    add(letter());

    EXPECT_EQ(shown(18), QString("€ 1234,565"));
    EXPECT_EQ(shown(19), QString("€ 0,850"));
    EXPECT_EQ(shown(20), QString("€ 1235,415"));
}

TEST_F(RegisterLoadTest, SentRowsShowTheStoredPricesAndPages) {
    // This price and the active placeholder would give other figures if the row were worked out
    // anew. The stored 89.5 and 62 must win, and the page count stays 5 where a ready-to-send row
    // would show 6.
    settings.set("fpage", "100");
    NewMailing mailing = letter("Max Muster\nHauptstr. 1\n12345 Berlin", 5);
    mailing.options.duplex = 1;
    mailing.placeholders = {{2, 1, 4}};
    mailing.sentTime = QDateTime::currentDateTime();
    mailing.prices = {89.5, 19, 62, 0};
    add(mailing);

    const RegisterRows rows = load(RegisterPage::Sent);

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pageCount, 5);
    EXPECT_DOUBLE_EQ(rows[0].production, 89.5);
    EXPECT_DOUBLE_EQ(rows[0].productionVat, 19);
    EXPECT_DOUBLE_EQ(rows[0].postage, 62);
    EXPECT_DOUBLE_EQ(rows[0].total, 151.5);
}

// A cancelled order on the sent page is greyed and costs nothing, even while checked.
TEST_F(RegisterLoadTest, ACancelledOrderIsGreyedAndNotCountedInTheTotals) {
    const qint64 kept = add(letter("Max Muster\nHauptstr. 1\n12345 Berlin", 1));
    const qint64 cancelled = add(letter("Erika Muster\nHauptstr. 2\n12345 Berlin", 1));
    for (const qint64 id : {kept, cancelled}) {
        set(id, "SentDateTime", "2026-12-14 10:00:00.000");
        set(id, "Selected", 1);
    }
    set(cancelled, "CanceledDateTime", "2026-12-14 10:05:00.000");
    RegisterModel model;
    model.load(db, {RegisterPage::Sent, {}}, settings);
    ASSERT_EQ(model.rowCount(), 2);

    for (int position = 0; position < 2; ++position) {
        // Rows are matched by id, so the test does not depend on the order in which the page lists
        // them.
        const bool isCancelled = model.row(position).id == cancelled;
        EXPECT_EQ(model.data(model.index(position, 2), Qt::ForegroundRole).isValid(), isCancelled);
    }
    const RegisterTotals totals = computeTotals(model);
    // The second model is loaded after the cancelled letter is unchecked. Equal totals then prove
    // that its check mark had no effect, and the caption stays in the singular although two
    // letters were checked.
    RegisterModel onlyKept;
    set(cancelled, "Selected", 0);
    onlyKept.load(db, {RegisterPage::Sent, {}}, settings);
    EXPECT_EQ(totals, computeTotals(onlyKept));
    EXPECT_EQ(totals.caption, "Summe des markierten übertragenen Briefes");
}

// The main window makes its register before it reads the language table.
TEST(RegisterCaptionsTest, FollowTheLanguageTableReadAfterTheModel) {
    // Localisation is shared by the whole process, so texts read by an earlier test could
    // otherwise already be there when the model is made.
    Localisation::load(QStringLiteral("/nonexistent/lang.csv"));
    RegisterModel model;
    Localisation::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/lang.csv"));
    Localisation::setLanguage(QStringLiteral("de"));

    model.retranslate();

    const QString recipient =
        model.headerData(RegisterColumns::firstRecipientLine, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(recipient, Localisation::text("client_header_recipient"));
    // A text that is missing from the table starts with an exclamation mark. Without this check,
    // two missing texts would compare as equal above.
    EXPECT_FALSE(recipient.startsWith(u'!')) << recipient.toStdString();
}

TEST(RegisterDateTimeTest, ReadsTheStoredFormsAndGivesZeroForAnythingElse) {
    // The time may be left out, may lack seconds and may follow a T. A fraction has up to three
    // digits and counts as a decimal, so ".5" is 500 milliseconds. 1899-12-30 gives 0 like an
    // unreadable text, although the earlier date in 1850 is read normally.
    const struct {
        const char* stored;
        QDateTime read;  // invalid: 0
    } cases[] = {
        {"2024-03-05 14:07:09.123", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 14:07", QDateTime(QDate(2024, 3, 5), QTime(14, 7))},
        {"2024-03-05T14:07:09", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
        {"2024-03-05 14:07:09.5", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500))},
        {"1850-06-01 12:00", QDateTime(QDate(1850, 6, 1), QTime(12, 0))},
        {"1899-12-30", {}},
        {"2024-02-30", {}},
        {"2024-03-05 24:00", {}},
        {"2024-03-05 14:07:09.1234", {}},
        {"05.03.2024", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const qint64 value = RegisterDateTime::parse(QString::fromUtf8(c.stored));
        // A result of 0 has no date or time to compare, so these cases end here.
        if (!c.read.isValid()) {
            EXPECT_EQ(value, 0) << c.stored;
            continue;
        }
        EXPECT_EQ(RegisterDateTime::date(value), c.read.date()) << c.stored;
        EXPECT_EQ(RegisterDateTime::time(value), c.read.time()) << c.stored;
    }
}

TEST_F(RegisterLoadTest, ProcessingDateIsShownWithinTomorrowAndTheLatestProcessingDate) {
    const QDate today = QDate::currentDate();
    settings.latestProcessingDate = today.addDays(30);
    const qint64 id = add(letter());
    const auto date = [](const QDate& day) { return day.toString("dd.MM.yyyy"); };
    // Before sending, a date that is missing, unreadable or earlier than tomorrow reads
    // "schnellstmöglich", and one past the limit is pulled back to it: 45 days ahead shows as 30.
    // After sending, the stored date is shown as it is, even when it lies in the past.
    const struct {
        QVariant stored;
        QString readyToSend;
        QString sent;
    } cases[] = {
        {QVariant(), "schnellstmöglich", "schnellstmöglich"},
        {"1899-12-30", "schnellstmöglich", "schnellstmöglich"},
        {"kein Datum", "schnellstmöglich", "schnellstmöglich"},
        {today.addDays(-3).toString(Qt::ISODate), "schnellstmöglich", date(today.addDays(-3))},
        {today.toString(Qt::ISODate) + " 18:00:00.000", "schnellstmöglich", date(today)},
        {today.addDays(1).toString(Qt::ISODate), date(today.addDays(1)), date(today.addDays(1))},
        {today.addDays(45).toString(Qt::ISODate), date(today.addDays(30)), date(today.addDays(45))},
    };
    // One mailing serves all cases. Its sent time is cleared at the start of each round, which
    // brings it back to the ready-to-send page for the first check, and set again for the second.
    for (const auto& c : cases) {
        set(id, "ProcessDateTime", c.stored);
        set(id, "SentDateTime", QVariant());
        EXPECT_EQ(shown(11), c.readyToSend) << qPrintable(c.stored.toString());
        set(id, "SentDateTime", StoredDateTime::text(QDateTime::currentDateTime()));
        EXPECT_EQ(shown(11, RegisterPage::Sent), c.sent) << qPrintable(c.stored.toString());
    }
}

}  // namespace
