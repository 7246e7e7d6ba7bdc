#pragma once

#include <QString>

namespace platform {

// Creates the folder and every missing folder above it readable by the user
// only (0700), and makes the folder itself 0700 when it existed already. False
// when it cannot be created or is not a folder.
bool createPrivateFolder(const QString& path);

// The user's own temporary folder, with a trailing separator: velmora-<uid> in
// the system's temporary folder, created 0700. It is used only when it is a real
// folder (no symbolic link) owned by the user; one that another user planted is
// passed over for a fresh folder with a unique name. Empty when none can be made.
// Temporary files of the programs are created inside it with unique names.
QString privateTempFolder();

}  // namespace platform
