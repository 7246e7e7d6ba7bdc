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
// run as root. The shared levels (the root, velmora/, the provider's folder)
// must belong to root with mode 1777, so every user can add a folder there and
// none can remove or exchange another's; missing ones are created so. A missing
// user folder is created with mode 0700 and given to the user; an entry of
// another user in its place is moved aside to a hidden name. Below the root no
// symbolic link is followed, so nobody can redirect another user's jobs.
// Takes no lock, so no user can hold up the jobs of others. Throws
// BackendError naming the folder.
SpoolFolder openUserSpoolFolder(const DeviceUri& uri, const SpoolUser& user);

// Opens the folder at relativePath ("client/ps", "printsmith") below the
// user's spool folder, creating missing levels with mode 0700; run as the
// user. Throws BackendError naming the folder.
SpoolFolder openTargetFolder(const SpoolFolder& userFolder, const std::string& relativePath);
