#pragma once

#include <QString>

// vmrhelper.log, written only when the helper runs with "/debug". Each line is
// "yyyy-mm-dd hh:nn:ss.zzz: message" with CR LF, like the client's logs; the
// file is opened, appended to and closed for every line.
namespace HelperLog {

// Switches the log on; lines go to this file from now on.
void writeTo(const QString& logFile);

// Appends one line while the log is on. Control characters of the message (a
// job name may carry a line break) are written as \xNN, so a line stays one
// line. A log that cannot be written is given up silently: it must never stop
// the helper.
void write(const QString& message);

}  // namespace HelperLog
