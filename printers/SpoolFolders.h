#pragma once

#include "printers/UniqueFd.h"

#include <string>

struct DeviceUri;
struct SpoolUser;

// An open folder and its path (for messages).
struct SpoolFolder {
    UniqueFd fd;
    std::string path;
};

// Opens the user's spool folder <spool root>/velmora/<provider id>/<user>/,
// run as root. Missing shared levels (the root, velmora/, the provider's
// folder) are created with mode 1777, so every user can add a folder there and
// none can remove another's; a missing user folder is created with mode 0700
// and given to the user. Below the root no symbolic link is followed, and an
// existing user folder must belong to the user, so nobody can redirect another
// user's jobs. Throws BackendError naming the folder.
SpoolFolder openUserSpoolFolder(const DeviceUri& uri, const SpoolUser& user);

// Opens the folder at relativePath ("client/ps", "printsmith") below the
// user's spool folder, creating missing levels with mode 0700; run as the
// user. Throws BackendError naming the folder.
SpoolFolder openTargetFolder(const SpoolFolder& userFolder, const std::string& relativePath);
