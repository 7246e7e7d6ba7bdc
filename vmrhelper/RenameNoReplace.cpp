#include "vmrhelper/RenameNoReplace.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>

int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;

    // The file system has no atomic form (for example NFS).
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0) return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}
