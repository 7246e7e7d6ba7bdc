/*
 * Checks how a mailing is priced and how the service's settings document supplies the prices. The
 * first part feeds sample prices and a table of mailings to the price rule and compares production
 * and postage separately. The second part writes small XML files, reads them into the settings
 * values and looks at the numbers, the price list and the latest processing date that result. It
 * covers the unhappy paths too: values that are no finite number, a missing price list, a broken
 * or absent file and an external entity.
 */
#include "client/service/MailingPrice.h"
#include "client/service/ServiceSettingsValues.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Distinct powers of two make every price component visible in a sum.
PriceList samplePrices() {
    // The components differ in size, so a total can be read back. 1408 is 1000 for the first page,
    // 300 for the C4 envelope, nine further pages at 10 and nine sheets at 2.
    PriceList p;
    p.fpage = 1000;
    p.pagebw = 10;
    p.page4c = 20;
    p.pagefi = 1;
    p.pagefic = 2;
    p.c4envelope = 300;
    p.paymentform = 400;
    p.postage[0] = 85, p.postage[1] = 100, p.postage[2] = 160, p.postage[3] = 275, p.postage[4] = 500;
    p.wpostage[0] = 110, p.wpostage[1] = 170, p.wpostage[2] = 370, p.wpostage[3] = 700;
    p.certifiedmail1 = 235;
    p.certifiedmail2 = 265;
    p.wcertifiedmail2 = 350;
    return p;
}

// The expected values are written as sums in the table, so a row shows which components the rule
// should have used.
struct PriceCase {
    const char* name;
    MailingPriceInput mailing;  // pages, color, duplex, c4, region, certified, payment form
    double production, postage;
};

TEST(MailingPrice, Rule) {
    // In the rows, duplex rounds the pages up to whole sheets: 5 pages make 3 sheets and 6 sides,
    // thus 5 further sides and 2 further sheets. Regions 0 and 1 pay inland postage and 2 pays the
    // rate abroad; 7 pays no basic postage, yet registered 2 still adds 265. Registered 1 adds
    // nothing abroad. 200 sheets cost 500 inland but 0 abroad.
    const PriceList p = samplePrices();
    const PriceCase cases[] = {
        {"one page, black and white, inland", {1, 0, 0, 0, 0, 0, 0}, 1000, 85},
        // 5 pages duplex colour, DL: L = 6, S = 3.
        {"5 pages duplex colour", {5, 1, 1, 0, 0, 0, 0}, 1000 + 20 + 5 * (10 + 20) + 2 * 1, 85},
        {"10 pages simplex C4", {10, 0, 0, 1, 0, 0, 0}, 1000 + 300 + 9 * 10 + 9 * 2, 160},
        {"200 sheets inland", {200, 0, 0, 0, 1, 0, 0}, 1000 + 199 * 10 + 199 * 1, 500},
        {"200 sheets abroad", {200, 0, 0, 0, 2, 0, 0}, 1000 + 199 * 10 + 199 * 1, 0},
        {"C4 with 100 sheets", {100, 0, 0, 1, 0, 0, 0}, 1000 + 300 + 99 * 10 + 99 * 2, 275},
        {"C4 abroad", {2, 0, 0, 1, 2, 0, 0}, 1000 + 300 + 10 + 2, 370},
        {"abroad, registered 1", {1, 0, 0, 0, 2, 1, 0}, 1000, 110},
        {"abroad, registered 2", {1, 0, 0, 0, 2, 2, 0}, 1000, 110 + 350},
        {"inland, registered 1", {1, 0, 0, 0, 0, 1, 0}, 1000, 85 + 235},
        {"inland, registered 2", {4, 0, 0, 0, 1, 2, 0}, 1000 + 3 * 10 + 3 * 1, 100 + 265},
        {"payment form, any kind", {1, 0, 0, 0, 0, 0, 2}, 1000 + 400, 85},
        {"unknown region", {1, 0, 0, 0, 7, 2, 0}, 1000, 265},
        {"duplex, even pages", {4, 0, 1, 0, 0, 0, 0}, 1000 + 3 * 10 + 1, 85},
    };
    for (const PriceCase& c : cases) {
        const MailingPrice price = priceOfMailing(p, c.mailing);
        EXPECT_DOUBLE_EQ(price.production, c.production) << c.name;
        EXPECT_DOUBLE_EQ(price.postage, c.postage) << c.name;
    }
}

class SettingsDocumentTest : public ::testing::Test {
protected:
    TestFolders folders;
    // Initialised from the folders, so it must stay declared after them.
    QString path = folders.path("settings.xml");
    // A fixed day handed to the reader, so the date checks do not depend on the clock.
    const QDate today{2026, 12, 14};

    // Opening for writing empties the file, so a test can present several documents in turn at the
    // same path. The file is closed on return, before it is parsed.
    void write(const QByteArray& xml) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
};

TEST_F(SettingsDocumentTest, ValuesAndPriceList) {
    write(
        "<?xml version=\"1.0\"?><settings><status>1</status><fund>12345.5</fund>"
        "<maxprocessdate>2027-03-01</maxprocessdate><pricelist><vat>19</vat><fpage>48.5</fpage>"
        "<postage1>85</postage1><pagebw>x</pagebw><pagefi>nan</pagefi><pagefic>inf</pagefic>"
        "<postage2>-INF</postage2></pricelist></settings>");
    ServiceSettingsValues values;
    ASSERT_TRUE(processSettingsDocument(path, values, today));
    EXPECT_EQ(values.text("status"), "1");
    EXPECT_DOUBLE_EQ(values.number("fund"), 12345.5);
    const PriceList prices = PriceList::fromValues(values);
    EXPECT_DOUBLE_EQ(prices.vat, 19);
    // The document gives no separate rate for postage, so the general one applies.
    EXPECT_DOUBLE_EQ(prices.postageVat, 19);
    EXPECT_DOUBLE_EQ(prices.fpage, 48.5);
    EXPECT_DOUBLE_EQ(prices.pagebw, 0);  // not a number
    EXPECT_DOUBLE_EQ(prices.pagefi, 0);  // not finite
    EXPECT_DOUBLE_EQ(prices.pagefic, 0);
    // Element numbers start at 1 and the array at 0: postage2 lands in postage[1]. An infinite
    // value counts as 0, like text that is no number.
    EXPECT_DOUBLE_EQ(prices.postage[1], 0);
    EXPECT_EQ(values.latestProcessingDate, QDate(2027, 3, 1));
}

TEST_F(SettingsDocumentTest, DocumentWithoutPriceListPricesEverythingAtZero) {
    ServiceSettingsValues values;
    write("<settings><pricelist><fpage>48.5</fpage><postage1>85</postage1></pricelist></settings>");
    ASSERT_TRUE(processSettingsDocument(path, values, today));
    // Read into the same values as before. The earlier prices must not live on when the new
    // document has no price list.
    write("<settings><status>1</status></settings>");
    ASSERT_TRUE(processSettingsDocument(path, values, today));
    const MailingPrice price = priceOfMailing(PriceList::fromValues(values), {1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(price.production, 0);
    EXPECT_EQ(price.postage, 0);
}

TEST_F(SettingsDocumentTest, UnreadableDocumentKeepsEarlierValues) {
    ServiceSettingsValues values;
    write("<settings><fund>5</fund><maxprocessdate>2027-01-01</maxprocessdate></settings>");
    ASSERT_TRUE(processSettingsDocument(path, values, today));
    // The new fund comes before the broken tag and could already have been read when the error
    // shows up. The old 5 must still stand afterwards, so a document counts as a whole or not at
    // all.
    write("<settings><fund>7</fund><broken></settings>");
    EXPECT_FALSE(processSettingsDocument(path, values, today));
    EXPECT_EQ(values.text("fund"), "5");
    QFile::remove(path);
    EXPECT_FALSE(processSettingsDocument(path, values, today));
    EXPECT_EQ(values.latestProcessingDate, QDate(2027, 1, 1));
}

// Today itself is still accepted, the day before is not. A date that is past, malformed or empty
// gives way to the same day one year on, here 14 December 2027.
TEST_F(SettingsDocumentTest, LatestProcessingDate) {
    const std::pair<const char*, QDate> cases[] = {
        {"2027-02-02", QDate(2027, 2, 2)},   {"2026-12-14", QDate(2026, 12, 14)},
        {"2026-12-13", QDate(2027, 12, 14)},  // in the past
        {"14.12.2027", QDate(2027, 12, 14)},  // not the form
        {"", QDate(2027, 12, 14)},
    };
    for (const auto& [text, expected] : cases) {
        ServiceSettingsValues values;
        write(QByteArray("<s><maxprocessdate>") + text + "</maxprocessdate></s>");
        processSettingsDocument(path, values, today);
        EXPECT_EQ(values.latestProcessingDate, expected) << text;
    }
}

// An external entity must never be fetched or expanded.
TEST_F(SettingsDocumentTest, ExternalEntitiesAreNotResolved) {
    QFile secret(folders.path("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("geheim");
    // Closed before the document is read, so the text is really on disk and its absence from the
    // result means something.
    secret.close();
    write(QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file://") +
          folders.path("secret.txt").toUtf8() + "\">]><s><clientinfo>&x;</clientinfo></s>");
    ServiceSettingsValues values;
    // The result is not checked: refusing the document and reading it without the entity's content
    // are both acceptable.
    processSettingsDocument(path, values, today);
    EXPECT_FALSE(values.text("clientinfo").contains("geheim"));
}

}  // namespace
