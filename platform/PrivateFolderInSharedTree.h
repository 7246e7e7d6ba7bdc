#pragma once

#include <QString>

namespace platform {

// Creates root/relativePath as a private folder of the current user in a tree
// that all users share, as the machine-wide spool is: root with its parents as
// any folder; each level between root and the last one with mode 1777, so that
// every user can add a folder there and none can remove or rename another's
// (the sticky bit, as on /tmp); the last level with mode 0700. Levels below
// root are never followed when they are symbolic links. A shared level that
// belongs to this user gets mode 1777 back when it lacks it (it was made
// earlier with another mode); the last level must be a folder of this user and
// is given mode 0700. Returns an empty string on success, else the path of the
// level that could not be created or is not acceptable.
QString createPrivateFolderInSharedTree(const QString& root, const QString& relativePath);

}  // namespace platform
