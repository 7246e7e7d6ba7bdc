/*
 * Turns the XML body of a service reply into a flat table of element texts. One pass tracks the
 * nesting depth, and any failure discards the whole table, so a caller gets no partial answer.
 */
#include "client/service/ServiceAnswer.h"

#include "client/service/HttpClient.h"

#include <QXmlStreamReader>

#include <cmath>

std::optional<ServiceAnswer> ServiceAnswer::read(const QByteArray& body) {
    if (body.size() > HttpLimits::document) return std::nullopt;
    ServiceAnswer answer;
    // The answer is UTF-8 whatever its declaration says.
    QXmlStreamReader xml(QString::fromUtf8(body));
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD()) return std::nullopt;
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 2) {
                const QString name = xml.name().toString();
                // The text includes that of nested elements, and a repeated name keeps its last
                // text.
                answer.elements.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth;  // readElementText consumed the end element
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // A truncated or empty body ends the loop as an error and is refused here.
    if (xml.hasError()) return std::nullopt;
    return answer;
}

double balanceFromFund(const QString& fund) {
    bool ok = false;
    const double value = fund.trimmed().toDouble(&ok);  // decimal point, whatever the locale
    return ok && std::isfinite(value) ? value : -1;
}
