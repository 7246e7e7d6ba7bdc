#include "client/intake/DroppedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int copyDroppedPdfFiles(const QStringList& droppedPaths, const QString& intakePdfFolder) {
    int copied = 0;
    for (const QString& path : droppedPaths) {
        if (!QDir().mkpath(intakePdfFolder)) continue;
        const QFileInfo source(path);
        if (source.suffix().toLower() != "pdf" || !source.isFile()) continue;
        // Copy under a temporary name first: the intake watch must never see a
        // half-copied job, and a failed copy must not cost the older file.
        const QString target = intakePdfFolder + source.fileName();
        const QString partial = intakePdfFolder + '.' + source.fileName() + ".part";
        QFile::remove(partial);
        if (!QFile::copy(path, partial)) continue;
        QFile::remove(target);
        if (QFile::rename(partial, target))
            ++copied;
        else
            QFile::remove(partial);
    }
    return copied;
}
