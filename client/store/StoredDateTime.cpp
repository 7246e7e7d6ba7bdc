/*
 * Formats stored times on top of the date form: 07:05 appends "07:05:00.000" to the date, midnight
 * appends nothing.
 */
#include "client/store/StoredDateTime.h"

namespace StoredDateTime {

QString text(const QDateTime& time) {
    const QString date = text(time.date());
    if (time.time() == QTime(0, 0)) return date;
    return date + u' ' + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString text(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace StoredDateTime
