#include "client/base/Log.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Log {
namespace {

// The log lock: one writer of either file at a time, from opening to closing.
std::mutex logLock;
std::mutex folderLock;
QString logFolder;
std::atomic<bool> debugSwitch = qEnvironmentVariableIntValue("VELMORA_DEBUGLOG") != 0;

// A line that cannot be written (no folder, no permission, a full disk) is
// skipped: a log call sits in failure handlers, which must not fail in turn.
void appendLine(const QString& fileName, const QString& message) noexcept {
    try {
        const QString line = formatLine(QDateTime::currentDateTime(), message) + "\r\n";
        const QString dir = folder();
        std::lock_guard guard(logLock);
        if (dir.isEmpty()) {  // before the folder is known: keep the line on standard error
            std::fputs(line.toLocal8Bit().constData(), stderr);
            return;
        }
        QDir().mkpath(dir);
        QFile file(dir + fileName);
        // A new log file is readable by its owner only: it names recipients and folders.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        file.write(line.toUtf8());
    } catch (...) {
        // Out of memory, or the lock failed: the line is lost, the caller goes on.
    }
}

}  // namespace

void setFolder(const QString& appDataFolder) {
    std::lock_guard guard(folderLock);
    logFolder = appDataFolder;
}

QString folder() {
    std::lock_guard guard(folderLock);
    return logFolder;
}

void setDebugEnabled(bool enabled) { debugSwitch = enabled; }

bool debugEnabled() { return debugSwitch; }

void debug(const QString& message) noexcept {
    if (debugSwitch) appendLine(QStringLiteral("debuglog.txt"), message);
}

void error(const QString& message) noexcept {
    appendLine(QStringLiteral("errorlog.txt"), message);
    debug(QStringLiteral("Es wurde folgende Mitteilung in die Error-Log-Datei geschrieben: %1").arg(message));
}

QString formatDateTime(const QDateTime& time) {
    const QString date = time.toString(QStringLiteral("yyyy-MM-dd"));
    if (time.time() == QTime(0, 0)) return date;
    return date + ' ' + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString formatLine(const QDateTime& time, const QString& message) {
    return formatDateTime(time) + QStringLiteral(": ") + message;
}

}  // namespace Log
