/*
 * Runs DetectRegion over a table of address endings and compares the region found. The result
 * depends on the last line, the line above it, the list of countries and the pattern for
 * postal-code lines, and each row of the table varies one or more of these.
 */
#include "client/recognition/RegionDetection.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Four or five digits, a blank and at least one more character, optionally after a D and a hyphen
// with a blank on either side of it. So "D - 12345 Berlin" matches, but "12345" alone does not.
const QString defaultPattern = QStringLiteral(R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)");
const QStringList countries{"Frankreich", QString::fromUtf8("Österreich"), "Vereinigtes Königreich"};

// Rows that stop after the region get the shared list and pattern. Members are filled in order, so
// a row with its own pattern must name the country list as well.
struct RegionCase {
    const char* name;
    QString last;
    QString secondToLast;
    int region;
    QStringList countryList = countries;
    QString pattern = defaultPattern;
};

TEST(RegionDetectionTest, Regions) {
    // A listed country must be followed by a blank or the end of the line: "Frankreich Süd" is
    // abroad, "Frankreich-Süd" is not. The postal-code pattern is case-sensitive for the last line
    // but not for the line above Germany, hence the two rows with "d-12345 Berlin". An invalid
    // pattern yields noAddress even for a listed country, and an empty last line does so even if
    // the pattern would match it.
    const RegionCase cases[] = {
        {"postal code and town", "12345 Berlin", "Musterweg 7", region::inland},
        {"one line only", "12345 Berlin", "", region::inland},
        {"D- prefix", "D-12345 Berlin", "", region::inland},
        {"D- prefix with the minus sign of a Latin-1 PostScript font", QString::fromUtf8("D\u221212345 Berlin"), "",
         region::inland},
        {"D- prefix with an en dash", QString::fromUtf8("D\u201312345 Berlin"), "", region::inland},
        {"D- prefix with a non-breaking hyphen", QString::fromUtf8("D\u201112345 Berlin"), "", region::inland},
        {"four digits, Austrian address without country line", "1010 Wien", "", region::inland},
        {"lower-case d- prefix, case significant", "d-12345 Berlin", "", region::noAddress},
        {"Germany below a postal-code line", "DEUTSCHLAND", "12345 Berlin", region::inlandNamingGermany},
        {"Germany below a postal-code line matched ignoring case", "Germany", "d-12345 Berlin",
         region::inlandNamingGermany},
        {"Germany anywhere in the line", "Bundesrepublik Deutschland", "12345 Berlin", region::inlandNamingGermany},
        {"Germany below a street line", "DEUTSCHLAND", "Musterweg 7", region::noAddress},
        {"Germany below a street line, listed", "DEUTSCHLAND", "Musterweg 7", region::abroad, {"Deutschland"}},
        {"country in capitals", "FRANKREICH", "75001 Paris", region::abroad},
        {"country with non-ASCII letters", QString::fromUtf8("ÖSTERREICH"), "1010 Wien", region::abroad},
        {"country of two words", "Vereinigtes Königreich", "London", region::abroad},
        {"country followed by a blank and a word", QString::fromUtf8("Frankreich Süd"), "", region::abroad},
        {"country followed by a hyphen", QString::fromUtf8("Frankreich-Süd"), "", region::noAddress},
        {"first word of a country only", "Vereinigtes", "", region::noAddress},
        {"unknown last line", "Musterweg 7", "Max Muster", region::noAddress},
        {"empty last line", "", "12345 Berlin", region::noAddress},
        {"empty last line, even for a pattern matching it", "", "", region::noAddress, countries, ".*"},
        {"empty country list", "FRANKREICH", "", region::noAddress, {}},
        {"invalid pattern, postal-code line", "12345 Berlin", "", region::noAddress, countries, "(\\d"},
        {"invalid pattern, listed country", "FRANKREICH", "", region::noAddress, countries, "(\\d"},
        {"provider pattern", "A-1010 Wien", "", region::inland, countries, R"(^(A-)?\d{4}\s+.+$)"},
        {"provider pattern, German code", "12345 Berlin", "", region::noAddress, countries, R"(^(A-)?\d{4}\s+.+$)"},
        {"provider pattern used as given, without anchors", "Postfach 12345 Berlin", "", region::inland, countries,
         R"(\d{5})"},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern is built from its text for each row, so building one from an invalid
        // expression must be possible too.
        EXPECT_EQ(DetectRegion(c.countryList, c.last, c.secondToLast, AddressPattern(c.pattern)), c.region);
    }
}

}  // namespace
