#pragma once

#include <sys/types.h>

#include <string>

// Writes the file under a temporary name created with the mode, then renames
// it into place, so a reader never sees a half-written or too open file.
// Throws std::runtime_error naming the path.
void writeWholeFile(const std::string& path, const std::string& content, mode_t mode);
