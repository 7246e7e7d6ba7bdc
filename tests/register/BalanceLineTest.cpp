/*
 * Checks the balance line made from an amount in cents and a user name, including the one value
 * for which there is no line.
 */
#include "client/register/BalanceLine.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(BalanceLineTest, BalanceInEuroWithDecimalCommaAndUserName) {
    // Only exactly -1 means unknown. -0.5 also rounds to -1 cent but is shown as -0,01, so the
    // comparison has to use the unrounded amount.
    const struct {
        double cents;
        std::optional<QString> line;
    } cases[] = {
        {12345, QStringLiteral("Guthaben: € 123,45 (demo)")},
        {-1, std::nullopt},  // no balance known: the line is hidden
        {-0.5, QStringLiteral("Guthaben: € -0,01 (demo)")},
        {-150, QStringLiteral("Guthaben: € -1,50 (demo)")},
        {0, QStringLiteral("Guthaben: € 0,00 (demo)")},
        {-0.4, QStringLiteral("Guthaben: € 0,00 (demo)")},               // rounds to nothing: no sign
        {123456789.6, QStringLiteral("Guthaben: € 1234567,90 (demo)")},  // no grouping
    };
    for (const auto& c : cases) EXPECT_EQ(balanceLineText(c.cents, "demo"), c.line) << c.cents;
}

}  // namespace
