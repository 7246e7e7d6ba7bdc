#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The text form of the dates in Mailings (AddDateTime, SentDateTime,
// CanceledDateTime, ProcessDateTime): local time as "yyyy-MM-dd HH:mm:ss.zzz",
// a date alone as "yyyy-MM-dd". The texts sort as the times they name, so
// statements compare and order them as text.
namespace StoredDateTime {

// The zero of the stored dates, 1899-12-30; as a processing date it means "as
// soon as possible".
inline const QDate zeroDate(1899, 12, 30);

// A date-time at midnight exactly is written as its date alone.
QString text(const QDateTime& time);
QString text(const QDate& date);

// The SQL expression for the database's current local time in the stored text.
inline constexpr char sqlNow[] = "STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW', 'localtime')";

}  // namespace StoredDateTime
