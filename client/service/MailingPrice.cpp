/*
 * Turns the service's price settings and a mailing's options into a production price and a
 * postage. A PriceList is filled from the settings values first; priceOfMailing then works from
 * that list and the mailing's input alone. It takes the sheet count from pages and duplex, builds
 * production from a base plus the further pages, and looks the postage up by sheet step and
 * region. The sums are neither rounded nor raised by VAT here.
 */
#include "client/service/MailingPrice.h"

#include "client/service/ServiceSettingsValues.h"
#include "client/store/LetterLimits.h"
#include "client/store/MailingTypes.h"

PriceList PriceList::fromValues(const ServiceSettingsValues& values) {
    PriceList list;
    list.vat = values.number("vat");
    list.postageVat = values.number("postagevat");
    list.fpage = values.number("fpage");
    list.pagebw = values.number("pagebw");
    list.page4c = values.number("page4c");
    list.pagefi = values.number("pagefi");
    list.pagefic = values.number("pagefic");
    list.c4envelope = values.number("c4envelope");
    list.paymentform = values.number("paymentform");
    // The setting names count from 1 and the arrays from 0: "postage1" lands in postage[0], the
    // step for 1-3 sheets.
    for (int i = 0; i < 5; ++i) list.postage[i] = values.number(QStringLiteral("postage%1").arg(i + 1));
    for (int i = 0; i < 4; ++i) list.wpostage[i] = values.number(QStringLiteral("wpostage%1").arg(i + 1));
    list.certifiedmail1 = values.number("certifiedmail1");
    list.certifiedmail2 = values.number("certifiedmail2");
    list.wcertifiedmail2 = values.number("wcertifiedmail2");
    return list;
}

namespace {

// The postage step of a number of sheets: 0 for 1-3, 1 for 4-8, 2 for 9-90,
// 3 for 91-190, 4 for 191-6000; -1 beyond.
int postageStep(int sheets) {
    if (sheets < 1) return -1;
    if (sheets <= 3) return 0;
    if (sheets <= letterLimits::maxSheetsInLongEnvelope) return 1;
    if (sheets <= 90) return 2;
    if (sheets <= letterLimits::maxSheetsInC4) return 3;
    if (sheets <= letterLimits::maxSheets) return 4;
    return -1;
}

double postageOf(const PriceList& prices, const MailingPriceInput& mailing, int sheets) {
    int step = postageStep(sheets);
    // A C4 envelope goes as a large letter: the 9-90 step, or 91-190.
    if (mailing.c4 == 1) step = sheets >= 91 && sheets <= letterLimits::maxSheetsInC4 ? 3 : 2;
    // Step -1 must not reach the array as an index; such a letter gets a postage of 0.
    if (region::isInland(mailing.region)) return step >= 0 ? prices.postage[step] : 0;
    // The table for abroad ends at step 3, so step 4 (191 sheets and more) is kept out of the
    // index and yields 0.
    if (mailing.region == region::abroad) return step >= 0 && step <= 3 ? prices.wpostage[step] : 0;
    return 0;
}

}  // namespace

MailingPrice priceOfMailing(const PriceList& prices, const MailingPriceInput& mailing) {
    const int pages = mailing.pageCount;
    const bool duplex = mailing.duplex == 1;
    const int sheets = letterLimits::sheets(pages, duplex);

    MailingPrice price;
    price.production = prices.fpage;
    if (mailing.color == colour::fullColour) price.production += prices.page4c;
    if (mailing.c4 == 1) price.production += prices.c4envelope;
    if (mailing.paymentForm != paymentForm::none) price.production += prices.paymentform;
    if (pages >= 2) {
        // Two-sided letters always print an even number of sides.
        const int sides = duplex && pages % 2 == 1 ? pages + 1 : pages;
        // The base price stands for the first side, so only further ones are added: 5 pages in
        // duplex count as 6 sides and add 5 times pagebw.
        price.production += prices.pagebw * (sides - 1);
        if (mailing.color == colour::fullColour) price.production += prices.page4c * (sides - 1);
        const double sheet = mailing.c4 != 0 ? prices.pagefic : prices.pagefi;
        if (mailing.duplex == 0) price.production += sheet * (pages - 1);
        // One sheet is left out, as in the one-sided case above: 3 sheets add twice the sheet
        // price.
        if (duplex) price.production += sheet * sheets - sheet;
    }

    price.postage = postageOf(prices, mailing, sheets);
    // Abroad only the standard kind carries a surcharge; drop-in adds nothing there.
    if (mailing.region == region::abroad) {
        if (mailing.certifiedMail == certifiedMail::standard) price.postage += prices.wcertifiedmail2;
    } else {
        if (mailing.certifiedMail == certifiedMail::dropIn) price.postage += prices.certifiedmail1;
        if (mailing.certifiedMail == certifiedMail::standard) price.postage += prices.certifiedmail2;
    }
    return price;
}
