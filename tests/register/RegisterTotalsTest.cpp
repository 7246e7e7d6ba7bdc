/*
 * Checks the caption and the five amounts that computeTotals gives for the checked mailings.
 * Prices go in as cents with fractions and come out as euro texts, and the captions are expected
 * in German, so the language is set once before the tests.
 */
#include "client/base/Localisation.h"
#include "client/register/RegisterTotals.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class RegisterTotalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Localisation::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
    }
};

// Worked through for 89.5 and 62: production rounds to 90, net is 90 + 62 = 152, 19 percent of it
// is 28.88, rounded to 29, and gross is 181. In the last case 2 + 301 gives 303, where rounding
// the unrounded sum 303.7 would give 304.
TEST_F(RegisterTotalsTest, LabelsRoundSumsToWholeCentsWithHalvesToEven) {
    const struct {
        const char* name;
        QList<CheckedPrices> checked;
        RegisterTotals shown;  // caption, production, postage, net, vat, gross
    } cases[] = {
        {"nothing checked", {}, {"Summe der 0 markierten Briefe", "0,000", "0,000", "0,00", "0,00", "0,00"}},
        {"89.5 rounds to the even 90",
         {{89.5, 62}},
         {"Summe des markierten Briefes", "0,895", "0,620", "1,52", "0,29", "1,81"}},
        {"88.5 rounds to the even 88",
         {{88.5, 62}},
         {"Summe des markierten Briefes", "0,885", "0,620", "1,50", "0,28", "1,78"}},
        // 0.8 + 0.8 + 0.9 = 2.5 rounds to 2, while the labels above show 0,025
        {"net of the rounded sums",
         {{0.8, 100.4}, {0.8, 100.4}, {0.9, 100.4}},
         {"Summe der 3 markierten Briefe", "0,025", "3,012", "3,03", "0,58", "3,61"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(computeTotals(RegisterPage::ReadyToSend, c.checked), c.shown);
    }
}

// With nothing checked this page takes the singular caption, while the ready-to-send page writes a
// plural with 0.
TEST_F(RegisterTotalsTest, SentPageCaptions) {
    EXPECT_EQ(computeTotals(RegisterPage::Sent, {}).caption, "Summe des markierten übertragenen Briefes");
    EXPECT_EQ(computeTotals(RegisterPage::Sent, {{1, 1}}).caption, "Summe des markierten übertragenen Briefes");
    EXPECT_EQ(computeTotals(RegisterPage::Sent, {{1, 1}, {2, 2}}).caption,
              "Summe der 2 markierten übertragenen Briefe");
}

}  // namespace
