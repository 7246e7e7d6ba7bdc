#pragma once

#include <QDateTime>
#include <QString>

// The client's two logs in the application data folder: debuglog.txt (only while
// the debug log is switched on) and errorlog.txt (always). One process-wide lock
// serialises both files, so lines from the main thread and workers never mix.
// Safe to call from any thread. Logging never fails: a line that cannot be
// written (the folder cannot be made, a file cannot be opened, the disk is
// full) is skipped without a word, so that a log call in a failure handler
// never adds a failure of its own.
namespace Log {

// Folder (with trailing separator) that receives the log files.
void setFolder(const QString& appDataFolder);
QString folder();

// The debug log is off at start. Support switches it on with VELMORA_DEBUGLOG=1.
void setDebugEnabled(bool enabled);
bool debugEnabled();

// Appends one line to debuglog.txt while the debug log is on; skips it when
// the file cannot be written.
void debug(const QString& message) noexcept;

// Appends one line to errorlog.txt, then records that in the debug log; skips
// a line that cannot be written.
void error(const QString& message) noexcept;

// "yyyy-mm-dd hh:nn:ss.zzz" of a local time; the time and its blank are left
// out at exactly midnight. Also the text form of stored date-times.
QString formatDateTime(const QDateTime& time);

// One log line without its line end: formatted time, ": ", message.
QString formatLine(const QDateTime& time, const QString& message);

}  // namespace Log
