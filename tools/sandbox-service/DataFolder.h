#pragma once

#include <string>

// Makes the data folder ready before anything is kept in it: a missing folder
// is created with mode 0700 (its parents as needed); an existing one must be a
// real folder (no symbolic link) of the calling user that no other user may
// open, since it holds the service's keys, accounts and letters, and the
// updates it signs. Throws std::runtime_error saying what is wrong otherwise,
// so that a folder another user made first (a name in /tmp) is never used.
void prepareDataFolder(const std::string& path);
