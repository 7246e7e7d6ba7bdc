#pragma once

#include <QByteArray>
#include <QList>

// The names in a folder (an encoded path) as the file system holds them: any
// bytes but "/" and NUL, whether or not they are valid UTF-8, which a name
// decoded to text and encoded again would not keep. "." and ".." are left out;
// an unreadable folder has none.
QList<QByteArray> folderEntries(const QByteArray& folder);
