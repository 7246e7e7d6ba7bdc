/*
 * Appends time-stamped lines to a file whose path is held in one variable shared by the whole
 * process. While that path is empty, writing does nothing.
 */
#include "vmrhelper/HelperLog.h"

#include "platform/PrivateFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace HelperLog {
namespace {

QString logFile;

QString withVisibleControlCharacters(const QString& message) {
    QString text;
    text.reserve(message.size());
    for (const QChar c : message) {
        // A line feed, code 10, becomes the four characters \x0a: two hexadecimal digits, padded
        // with a zero.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            text += c;
    }
    return text;
}

}  // namespace

void writeTo(const QString& file) { logFile = file; }

void write(const QString& message) {
    if (logFile.isEmpty()) return;
    // Done for each line, so the log also works before anything else has made its folder.
    platform::createPrivateFolder(QFileInfo(logFile).path());
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz"));
    file.write((time + QStringLiteral(": ") + withVisibleControlCharacters(message) + QStringLiteral("\r\n")).toUtf8());
}

}  // namespace HelperLog
