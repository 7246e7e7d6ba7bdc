/*
 * Parses a desktop entry for tests; an unreadable file fails the header expectation and yields an
 * empty map.
 */
#pragma once

#include "ProcessTestSupport.h"

#include <QMap>
#include <QString>

// The lines "key=value" of a desktop entry's [Desktop Entry] group.
inline QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(readFile(path)).split('\n');
    EXPECT_EQ(lines.value(0), "[Desktop Entry]") << qPrintable(path);
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf('=');
        // Splits at the first equals sign only: "Exec=a --b=1" keeps "a --b=1".
        if (equals > 0) keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}
