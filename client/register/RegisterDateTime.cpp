/*
 * Turns stored date texts into one number, the milliseconds since StoredDateTime::zeroDate, and
 * that number back into a date and a time of day. parse reads the day, leaves the part after the
 * separator to timeOfDay and adds both on the scale fromDate defines. Text it rejects gives 0, the
 * same value as midnight of the zero date.
 */
#include "client/register/RegisterDateTime.h"

#include "client/store/StoredDateTime.h"

namespace RegisterDateTime {
namespace {

constexpr qint64 msPerDay = 24 * 60 * 60 * 1000;
const qint64 zeroDay = StoredDateTime::zeroDate.toJulianDay();

// The number of exactly `count` digits at `position`, or -1.
int digits(QStringView text, qsizetype position, int count) {
    if (position + count > text.size()) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[position + i];
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Milliseconds of the day from "hh:nn[:ss[.zzz]]"; -1 when it is not such a time.
int timeOfDay(QStringView text) {
    const int hours = digits(text, 0, 2);
    const int minutes = text.size() >= 5 && text[2] == u':' ? digits(text, 3, 2) : -1;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return -1;
    int seconds = 0;
    int milliseconds = 0;
    qsizetype end = 5;
    if (text.size() > end) {
        // digits also gives -1 when the text ends early, so "12:30:" is rejected here.
        if (text[end] != u':' || (seconds = digits(text, end + 1, 2)) < 0 || seconds > 59) return -1;
        end += 3;
    }
    if (text.size() > end) {
        // One to three digits of the second's fraction.
        const qsizetype fraction = text.size() - end - 1;
        if (text[end] != u'.' || fraction < 1 || fraction > 3) return -1;
        milliseconds = digits(text, end + 1, int(fraction));
        if (milliseconds < 0) return -1;
        // Scales the fraction to milliseconds: ".5" is read as 5 and becomes 50, then 500.
        for (qsizetype i = fraction; i < 3; ++i) milliseconds *= 10;
    }
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
}

}  // namespace

qint64 parse(QStringView stored) {
    if (stored.size() < 10 || stored[4] != u'-' || stored[7] != u'-') return 0;
    const QDate day(digits(stored, 0, 4), digits(stored, 5, 2), digits(stored, 8, 2));
    if (!day.isValid()) return 0;
    int milliseconds = 0;
    if (stored.size() > 10) {
        if (stored[10] != u' ' && stored[10] != u'T') return 0;
        milliseconds = timeOfDay(stored.mid(11));
        if (milliseconds < 0) return 0;
    }
    return fromDate(day) + milliseconds;
}

qint64 fromDate(const QDate& date) { return (date.toJulianDay() - zeroDay) * msPerDay; }

// For -1, the last millisecond before the zero date, this gives day -1; plain division would give
// 0.
QDate date(qint64 value) {
    // Floor division, so that times before the zero date keep their own day.
    const qint64 days = value >= 0 ? value / msPerDay : -((-value + msPerDay - 1) / msPerDay);
    return QDate::fromJulianDay(zeroDay + days);
}

// The start of the value's day is never later than the value, so the difference is 0 to 86399999
// and fits an int: -1 gives 23:59:59.999.
QTime time(qint64 value) { return QTime::fromMSecsSinceStartOfDay(int(value - fromDate(date(value)))); }

}  // namespace RegisterDateTime
