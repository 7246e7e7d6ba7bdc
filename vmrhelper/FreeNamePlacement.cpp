#include "vmrhelper/FreeNamePlacement.h"

#include "vmrhelper/RenameNoReplace.h"

#include <cerrno>

namespace {

// Enough for any real collision; bounds the search when the folder is full of names.
constexpr int maxVariants = 1000;

QString variant(const QString& name, int number) {
    if (number == 1) return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    return QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(extension);
}

}  // namespace

int placeUnderFreeName(const QString& file, const QString& folder, const QString& name, QString& placedAs) {
    for (int number = 1; number <= maxVariants; ++number) {
        const QString target = folder + variant(name, number);
        const int error = renameNoReplace(file, target);
        if (error == 0) {
            placedAs = target;
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}
