/*
 * Combines the matching PNG files into one QIcon for the whole application; with no match, the
 * icon stays null and is not set.
 */
#include "client/ui/ApplicationIcon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

void useApplicationIcon(const QString& programFolder) {
    const QDir media(programFolder + QStringLiteral("/media"));
    QIcon icon;
    for (const QString& file : media.entryList({QStringLiteral("velmora_*.png")}, QDir::Files))
        icon.addFile(media.filePath(file));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}
