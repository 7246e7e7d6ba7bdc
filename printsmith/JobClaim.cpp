#include "printsmith/JobClaim.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

// Renames without replacing an existing target, atomically, so that of two
// instances renaming the same job exactly one succeeds. File systems without
// the atomic rename get a hard link and the removal of the old name instead,
// which decides between the instances just the same.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    return ::link(source.constData(), target.constData()) == 0 && ::unlink(source.constData()) == 0;
}

}  // namespace

QString claimFirstJob(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (!name.toLower().endsWith(QStringLiteral(".ps"))) continue;
        const QString claimed = dir.filePath(name.chopped(3) + QStringLiteral(".tmp"));
        if (renameNoReplace(dir.filePath(name), claimed)) return claimed;
    }
    return QString();
}
