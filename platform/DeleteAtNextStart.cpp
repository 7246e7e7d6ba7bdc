/*
 * Keeps a text file of paths that outlives the process: one function appends to it, the other
 * works through it and removes it.
 */
#include "platform/DeleteAtNextStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace platform {
namespace {

QString listPath(const QString& appDataFolder) {
    return QDir(appDataFolder).filePath(QStringLiteral("pendingdeletions.txt"));
}

// One absolute path a line, UTF-8.
QStringList readList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

bool deleteAtNextStart(const QString& appDataFolder, const QString& filePath) {
    // The next start may have another working directory, so a relative path would then point
    // elsewhere; the duplicate check below also compares absolute paths.
    const QString path = QFileInfo(filePath).absoluteFilePath();
    const QString list = listPath(appDataFolder);
    if (readList(list).contains(path)) return true;
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray line = path.toUtf8() + '\n';
    // The flush brings buffered write errors to light before success is reported.
    return file.write(line) == line.size() && file.flush();
}

void deletePendingFiles(const QString& appDataFolder) {
    const QString list = listPath(appDataFolder);
    for (const QString& path : readList(list)) QFile::remove(path);
    // Removed last, so a pass that is interrupted is repeated at the next start.
    QFile::remove(list);
}

}  // namespace platform
