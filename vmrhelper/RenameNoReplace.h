#pragma once

#include <QByteArray>

// Renames a file without ever replacing an existing target: atomically where
// the file system supports it, else by looking first (a tiny window remains on
// such file systems). The paths are encoded file names (any bytes but NUL).
// Returns 0 on success, else the errno of the failure: EEXIST when the target
// exists, EXDEV when the two paths lie on different file systems.
int renameNoReplace(const QByteArray& from, const QByteArray& to);
