/*
 * Takes the device and inode of the file and compares them with those behind each descriptor
 * listed under the numeric folders of /proc, stopping at the first match.
 */
#include "platform/OpenByOtherProcess.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool openByOtherProcess(const QByteArray& path) {
    struct stat file;
    if (::stat(path.constData(), &file) != 0) return false;
    const QString self = QString::number(::getpid());
    for (const QString& process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        process.toLongLong(&isProcess);
        if (!isProcess || process == self) continue;
        // Each entry of fd/ is a link to what the descriptor refers to; stat follows it.
        const QString descriptors = QStringLiteral("/proc/") + process + QStringLiteral("/fd/");
        for (const QString& fd : QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat target;
            // Device and inode together identify a file, so a descriptor opened through a hard
            // link or another spelling of the path matches too. One closed since the listing fails
            // stat and is passed over.
            if (::stat(QFile::encodeName(descriptors + fd).constData(), &target) == 0 && target.st_dev == file.st_dev &&
                target.st_ino == file.st_ino)
                return true;
        }
    }
    return false;
}

}  // namespace platform
