#pragma once

class ServiceSettingsValues;

// The service's price list, read once from the settings values; every price in
// euro cents (fractions of a cent allowed), VAT rates in percent. An empty or
// invalid value counts as 0.
struct PriceList {
    double vat = 0, postageVat = 0;
    double fpage = 0, pagebw = 0, page4c = 0, pagefi = 0, pagefic = 0, c4envelope = 0, paymentform = 0;
    double postage[5] = {};   // inland, by sheets: 1-3, 4-8, 9-90, 91-190, 191-6000
    double wpostage[4] = {};  // abroad, by sheets: 1-3, 4-8, 9-90, 91-190
    double certifiedmail1 = 0, certifiedmail2 = 0, wcertifiedmail2 = 0;

    static PriceList fromValues(const ServiceSettingsValues& values);
};

// What the price of a mailing depends on: its page count (already grown by the
// blank pages of two-sided printing) and its option values.
struct MailingPriceInput {
    int pageCount = 0;
    int color = 0, duplex = 0, c4 = 0, region = 0, certifiedMail = 0, paymentForm = 0;
};

struct MailingPrice {
    double production = 0;  // euro cents, unrounded
    double postage = 0;
};

MailingPrice priceOfMailing(const PriceList& prices, const MailingPriceInput& mailing);
