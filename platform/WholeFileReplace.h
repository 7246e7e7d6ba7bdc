#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces the file's content with the bytes as a whole or not at all: they
// are written beside it under a temporary name, flushed and synced to the
// disk, and renamed over it. False, with the file as it was and nothing left
// beside it, when any step fails (a full disk or quota, a read-only folder);
// error then says why.
bool replaceWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace platform
