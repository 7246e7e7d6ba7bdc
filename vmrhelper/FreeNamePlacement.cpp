#include "vmrhelper/FreeNamePlacement.h"

#include "platform/RenameNoReplace.h"

#include <QFile>

#include <cerrno>

namespace {

// Enough for any real collision; bounds the search when the folder is full of names.
constexpr int maxVariants = 1000;

// The limit of Linux file systems for one name.
constexpr qsizetype maxNameBytes = 255;

QString variant(const QString& name, int number) {
    const qsizetype dot = name.lastIndexOf('.');
    QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    const QString mark = number == 1 ? QString() : QStringLiteral(" (%1)").arg(number);
    while (!base.isEmpty() && QFile::encodeName(base + mark + extension).size() > maxNameBytes)
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
    return base + mark + extension;
}

}  // namespace

int placeUnderFreeName(const QByteArray& file, const QString& folder, const QString& name, QString& placedAs) {
    for (int number = 1; number <= maxVariants; ++number) {
        const QString target = folder + variant(name, number);
        const int error = platform::renameNoReplace(file, QFile::encodeName(target));
        if (error == 0) {
            placedAs = target;
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}
