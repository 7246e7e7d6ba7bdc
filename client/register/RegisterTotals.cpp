/*
 * Adds up the prices of checked rows and turns the sums into the texts of the totals box. Both
 * public overloads only gather a count and two unrounded sums in cents; one shared helper then
 * does the rounding, the VAT and the caption, so a list and a model with the same prices give the
 * same totals.
 */
#include "client/register/RegisterTotals.h"

#include "client/base/Localisation.h"
#include "client/register/RegisterModel.h"

#include <cmath>

namespace {

// The amount in euro with a decimal comma, whatever the locale.
QString euro(double euros, int decimals) { return QString::number(euros, 'f', decimals).replace(u'.', u','); }

// Rounds to the nearest whole cent, a half to the even neighbour (the default rounding mode).
double wholeCents(double cents) { return std::nearbyint(cents); }

// The totals of `count` checked rows whose prices add up to the two sums.
RegisterTotals totalsOfSums(RegisterPage page, qsizetype count, double production, double postage) {
    const bool sent = page == RegisterPage::Sent;
    RegisterTotals totals;
    if (count == 0) {
        totals.caption = sent ? Localisation::format("client_text_total_single", {"0"})
                              : Localisation::format("client_header_total_multiple", {"0"});
        totals.production = totals.postage = euro(0, 3);
        totals.net = totals.vat = totals.gross = euro(0, 2);
        return totals;
    }
    // Each sum is rounded once, before adding, and gross is worked out from the rounded sums. With
    // production 100.5 and postage 85 the cents are 100 and 85, gross is 220.15 rounded to 220,
    // and the labels read 1,005 and 0,850, net 1,85, VAT 0,35, gross 2,20.
    const double productionCents = wholeCents(production);
    const double postageCents = wholeCents(postage);
    const double grossCents = wholeCents((productionCents + postageCents) * (totalsVatPercent / 100 + 1));
    if (count == 1)
        totals.caption = Localisation::text(sent ? "client_text_total_single" : "client_header_total_single");
    else
        totals.caption = Localisation::format(sent ? "client_text_total_multiple" : "client_header_total_multiple",
                                              {QString::number(count)});
    totals.production = euro(production / 100, 3);
    totals.postage = euro(postage / 100, 3);
    totals.net = euro(productionCents / 100 + postageCents / 100, 2);
    // Taken as the difference, not as 19 % rounded by itself, so that net and VAT add up to gross
    // to the cent.
    totals.vat = euro((grossCents - productionCents - postageCents) / 100, 2);
    totals.gross = euro(grossCents / 100, 2);
    return totals;
}

}  // namespace

RegisterTotals computeTotals(RegisterPage page, const QList<CheckedPrices>& checked) {
    double production = 0;
    double postage = 0;
    for (const CheckedPrices& prices : checked) {
        production += prices.production;
        postage += prices.postage;
    }
    return totalsOfSums(page, checked.size(), production, postage);
}

RegisterTotals computeTotals(const RegisterModel& model) {
    qsizetype count = 0;
    double production = 0;
    double postage = 0;
    for (int position = 0; position < model.rowCount(); ++position) {
        const RegisterModel::GridPrices prices = model.pricesAt(position);
        // A row left out here is missing from the count as well, so the caption's number fits the
        // sums.
        if (!prices.counted) continue;
        ++count;
        production += prices.production;
        postage += prices.postage;
    }
    return totalsOfSums(model.page(), count, production, postage);
}
