/*
 * Classes an address as inland, inland naming Germany, abroad or no address from its last two
 * lines; the first test that holds decides.
 */
#include "client/recognition/RegionDetection.h"

#include <QRegularExpression>

int DetectRegion(const QStringList& countryList, const QString& last, const QString& secondToLast,
                 const AddressPattern& addressPattern) {
    if (last.isEmpty() || !addressPattern.isValid()) return region::noAddress;
    if (addressPattern.matches(last)) return region::inland;

    static const QRegularExpression germany(QStringLiteral("deutschland|bundesrepublik deutschland|germany|allemagne"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The name may stand anywhere in the last line, but it counts only when the line above fits
    // the address pattern; otherwise the country list still gets its turn.
    if (germany.match(last).hasMatch() && addressPattern.matchesIgnoringCase(secondToLast))
        return region::inlandNamingGermany;

    // The whole country name, followed by a blank or by nothing: "Frankreich Süd"
    // names France, "Frankreich-Süd" does not.
    const QString line = last.toLower() + u' ';
    for (const QString& country : countryList)
        if (line.startsWith(country.toLower() + u' ')) return region::abroad;
    return region::noAddress;
}
