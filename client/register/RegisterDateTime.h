#pragma once

#include <QDate>
#include <QStringView>
#include <QTime>

// The date-times of a register row: local time as milliseconds since the zero
// date 1899-12-30 00:00, so that 0 is "no date" (the zero of the stored dates,
// which the store also writes for "as soon as possible"). One integer keeps a
// row small and makes sorting by a date a plain comparison.
namespace RegisterDateTime {

// Reads the stored text "yyyy-mm-dd", optionally followed by a blank (or "T")
// and "hh:nn", ":ss" and ".zzz". Anything else, and a date that does not exist,
// gives 0.
qint64 parse(QStringView stored);

qint64 fromDate(const QDate& date);
QDate date(qint64 value);
QTime time(qint64 value);

}  // namespace RegisterDateTime
