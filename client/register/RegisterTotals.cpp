#include "client/register/RegisterTotals.h"

#include "client/base/Localisation.h"
#include "client/register/RegisterModel.h"

#include <cmath>

namespace {

// The amount in euro with a decimal comma, whatever the locale.
QString euro(double euros, int decimals) { return QString::number(euros, 'f', decimals).replace(u'.', u','); }

// Rounds to the nearest whole cent, a half to the even neighbour (the default rounding mode).
double wholeCents(double cents) { return std::nearbyint(cents); }

}  // namespace

RegisterTotals computeTotals(RegisterPage page, const QList<CheckedPrices>& checked) {
    const bool sent = page == RegisterPage::Sent;
    RegisterTotals totals;
    if (checked.isEmpty()) {
        totals.caption = sent ? Localisation::format("client_text_total_single", {"0"})
                              : Localisation::format("client_header_total_multiple", {"0"});
        totals.production = totals.postage = euro(0, 3);
        totals.net = totals.vat = totals.gross = euro(0, 2);
        return totals;
    }
    double production = 0;
    double postage = 0;
    for (const CheckedPrices& prices : checked) {
        production += prices.production;
        postage += prices.postage;
    }
    const double productionCents = wholeCents(production);
    const double postageCents = wholeCents(postage);
    const double grossCents = wholeCents((productionCents + postageCents) * (totalsVatPercent / 100 + 1));
    if (checked.size() == 1)
        totals.caption = Localisation::text(sent ? "client_text_total_single" : "client_header_total_single");
    else
        totals.caption = Localisation::format(sent ? "client_text_total_multiple" : "client_header_total_multiple",
                                              {QString::number(checked.size())});
    totals.production = euro(production / 100, 3);
    totals.postage = euro(postage / 100, 3);
    totals.net = euro(productionCents / 100 + postageCents / 100, 2);
    totals.vat = euro((grossCents - productionCents - postageCents) / 100, 2);
    totals.gross = euro(grossCents / 100, 2);
    return totals;
}

RegisterTotals computeTotals(const RegisterModel& model) {
    QList<CheckedPrices> checked;
    // A cancelled order costs nothing: it is not counted, even while it stays checked.
    for (int position = 0; position < model.rowCount(); ++position) {
        const RegisterRow& row = model.row(position);
        if (row.selected && row.canceledDateTime == 0) checked.append({row.production, row.postage});
    }
    return computeTotals(model.page(), checked);
}
