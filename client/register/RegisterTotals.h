#pragma once

#include "client/register/RegisterPage.h"

#include <QList>
#include <QString>

class RegisterModel;

// The totals box below the register: the prices of the checked rows as the
// five labels show them (decimal comma, no grouping) and the box's caption.
struct RegisterTotals {
    QString caption;     // of TotalPriceGroupBox
    QString production;  // NetLabel: the unrounded sum in euro, three decimals
    QString postage;     // PostageLabel: likewise
    QString net;         // EndNetLabel: the two sums rounded to whole cents, added
    QString vat;         // VatLabel: gross minus net
    QString gross;       // EndGrossLabel: net with 19 % VAT, rounded to whole cents

    bool operator==(const RegisterTotals&) const = default;
};

// The VAT rate of the totals, a fixed value of the client (the price list's
// rates are not used here).
inline constexpr double totalsVatPercent = 19;

// The prices of one checked row, in euro cents with fractions of a cent.
struct CheckedPrices {
    double production = 0;
    double postage = 0;
};

// Adds up the prices in the order given. Sums are rounded to whole cents with
// halves going to the even cent.
RegisterTotals computeTotals(RegisterPage page, const QList<CheckedPrices>& checked);

// The same for the checked rows of the model, in grid order, leaving out
// cancelled orders.
RegisterTotals computeTotals(const RegisterModel& model);
