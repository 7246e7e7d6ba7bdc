#include "PriceRule.h"

#include <charconv>
#include <cmath>

namespace {

double price(const ServiceValues& prices, const std::string& name) {
    const auto found = prices.find(name);
    if (found == prices.end()) return 0;
    double value = 0;
    const std::string& text = found->second;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value);  // decimal point, any locale
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The postage step of a number of sheets (1 for 1-3, 2 for 4-8, 3 for 9-90,
// 4 for 91-190, 5 for 191-6000), 0 when no step applies. A C4 envelope travels
// as a large letter: step 3, or 4 from 91 to 190 sheets.
int postageStep(int sheets, bool c4) {
    if (c4) return sheets >= 91 && sheets <= 190 ? 4 : 3;
    const int upperBounds[] = {3, 8, 90, 190, 6000};
    if (sheets < 1) return 0;
    for (int step = 1; step <= 5; ++step)
        if (sheets <= upperBounds[step - 1]) return step;
    return 0;
}

double postageOf(const ServiceValues& prices, const LetterOptions& letter, int sheets) {
    const int step = postageStep(sheets, letter.c4 == 1);
    double postage = 0;
    if (letter.region == 2) {
        if (step >= 1 && step <= 4) postage = price(prices, "wpostage" + std::to_string(step));
        if (letter.certifiedMail == 2) postage += price(prices, "wcertifiedmail2");
    } else if (letter.region == 0 || letter.region == 1) {
        if (step >= 1) postage = price(prices, "postage" + std::to_string(step));
        if (letter.certifiedMail == 1) postage += price(prices, "certifiedmail1");
        if (letter.certifiedMail == 2) postage += price(prices, "certifiedmail2");
    }
    return postage;
}

double productionOf(const ServiceValues& prices, const LetterOptions& letter, int sheets) {
    const bool color = letter.color == 1;
    double production = price(prices, "fpage");
    if (color) production += price(prices, "page4c");
    if (letter.c4 == 1) production += price(prices, "c4envelope");
    if (letter.paymentForm != 0) production += price(prices, "paymentform");
    if (letter.pages >= 2) {
        // A two-sided letter prints an even number of sides.
        const int sides = letter.duplex == 1 && letter.pages % 2 == 1 ? letter.pages + 1 : letter.pages;
        production += (sides - 1) * (price(prices, "pagebw") + (color ? price(prices, "page4c") : 0));
        production += (sheets - 1) * price(prices, letter.c4 == 1 ? "pagefic" : "pagefi");
    }
    return production;
}

}  // namespace

double chargeOfLetter(const ServiceValues& prices, const LetterOptions& letter) {
    const int sheets = letter.duplex == 1 ? (letter.pages + 1) / 2 : letter.pages;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double net =
        std::nearbyint(productionOf(prices, letter, sheets)) + std::nearbyint(postageOf(prices, letter, sheets));
    return std::nearbyint(net * (1 + price(prices, "vat") / 100));
}
