#pragma once

#include <QString>

struct FolderLayout;

// Import mode: copies the file into the PDF intake folder under its own name
// (or a free variant of it, so a waiting job is never replaced) and starts the
// client with "-a". A path that names no file is ignored. Returns the exit code
// of the program: 0, or 1 after a notice.
int importFile(const QString& path, const FolderLayout& layout);
