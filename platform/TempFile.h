#pragma once

#include <QString>

namespace platform {

// Creates a new, empty file with a unique name in the folder: the first three
// characters of the prefix, six random characters and ".tmp". Returns its path,
// or an empty string when the file cannot be created there.
QString createTempFile(const QString& folder, const QString& prefix);

}  // namespace platform
