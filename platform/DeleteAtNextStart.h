#pragma once

#include <QString>

// Files the client hands to other programs (a downloaded list the desktop's
// viewer still shows) cannot be deleted while they may be in use. They are
// noted in a pending-deletion list in the application data folder instead and
// deleted when the client starts the next time.
namespace platform {

// Adds the file to the pending-deletion list in the folder; a file already
// listed is not added twice. False when the list cannot be written.
bool deleteAtNextStart(const QString& appDataFolder, const QString& filePath);

// Deletes every listed file that still exists, then empties the list. Called
// once at the start of the client, before anything is registered again.
void deletePendingFiles(const QString& appDataFolder);

}  // namespace platform
