/*
 * Converts the dashes first, then matches digits only, so an impossible date such as 2024-99-99 is
 * returned too.
 */
#include "client/store/ProcessDateMarker.h"

#include "client/base/PlainHyphens.h"

#include <QRegularExpression>

QString ReadProcessDateMarker(const QString& text) {
    static const QRegularExpression marker(QStringLiteral(R"(#VERSANDDATUM=(\d{4}-\d{2}-\d{2})#)"));
    return marker.match(withPlainHyphens(text)).captured(1);
}
