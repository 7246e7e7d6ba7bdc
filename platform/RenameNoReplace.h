#pragma once

#include <QByteArray>

namespace platform {

// Renames a file without ever replacing an existing target, so that of two
// processes renaming onto the same name exactly one succeeds: atomically where
// the file system supports it, else by a hard link and the removal of the old
// name, which decides between them just the same. The paths are encoded file
// names (any bytes but NUL). Returns 0 on success, else the errno of the
// failure: EEXIST when the target exists, EXDEV when the two paths lie on
// different file systems.
int renameNoReplace(const QByteArray& from, const QByteArray& to);

}  // namespace platform
