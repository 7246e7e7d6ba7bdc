#pragma once

#include <map>
#include <string>

// The service's values by name as kept in its database: the price list
// (euro cents, VAT in percent, decimal point) and the version and date limits.
using ServiceValues = std::map<std::string, std::string>;

// What a letter is charged by: its page count (blank pages of two-sided
// printing included) and its option values as the upload sends them.
struct LetterOptions {
    int pages = 0;
    int color = 0, duplex = 0, c4 = 0, region = 0, certifiedMail = 0, paymentForm = 0;
};

// The amount the service takes from the balance for one letter, in euro
// cents: production price and postage by the tariff of the price list, each
// rounded to whole cents (halves to even), plus VAT at the list's rate rounded
// the same way: the gross amount the client shows for that letter alone.
// A price that is missing or not a number counts as 0.
double chargeOfLetter(const ServiceValues& prices, const LetterOptions& letter);
