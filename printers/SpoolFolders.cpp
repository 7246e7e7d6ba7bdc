#include "printers/SpoolFolders.h"

#include "printers/BackendError.h"
#include "printers/DeviceUri.h"
#include "printers/SpoolUser.h"

#include <cups/backend.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

constexpr mode_t sharedMode = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;  // 1777
constexpr mode_t privateMode = S_IRWXU;                               // 0700
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int userFolderTries = 3;

bool isSymbolicLink(int parent, const std::string& name) {
    struct stat status;
    return ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

struct stat statusOf(const SpoolFolder& folder) {
    struct stat status;
    if (::fstat(folder.fd.get(), &status) != 0) throw BackendError::fromErrno("Cannot inspect " + folder.path, errno);
    return status;
}

// Opens the folder `name` in `parent` (a descriptor or AT_FDCWD), creating it
// with `mode` when missing; `created` tells whether this call made it. The mode
// is set explicitly, as the umask would clear bits of it.
SpoolFolder openOrCreate(int parent, const std::string& name, const std::string& path, mode_t mode, int flags,
                         bool& created) {
    created = false;
    int fd = ::openat(parent, name.c_str(), folderFlags | flags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(parent, name.c_str(), mode) == 0)
            created = true;
        else if (errno != EEXIST)  // another job may have made it meanwhile
            throw BackendError::fromErrno("Cannot create the folder " + path, errno);
        fd = ::openat(parent, name.c_str(), folderFlags | flags);
    }
    if (fd < 0) {
        const int error = errno;
        if ((flags & O_NOFOLLOW) && isSymbolicLink(parent, name))
            throw BackendError(CUPS_BACKEND_CANCEL,
                               "The folder " + path + " is a symbolic link, which is not followed");
        throw BackendError::fromErrno("Cannot open the folder " + path, error);
    }
    SpoolFolder folder{UniqueFd(fd), path};
    if (created && ::fchmod(fd, mode) != 0) throw BackendError::fromErrno("Cannot set the mode of " + path, errno);
    return folder;
}

// Opens a level all users share, creating it when missing. Whoever owns a
// level can rename and replace the folders in it, and so can everybody in a
// writable level without the sticky bit: such a level could hand root another
// user's folder. So a level must belong to root and, where others may write,
// carry the sticky bit (mode 1777, as the install script makes it).
SpoolFolder openShared(int parent, const std::string& name, const std::string& path, int flags) {
    bool created = false;
    SpoolFolder level = openOrCreate(parent, name, path, sharedMode, flags, created);
    const struct stat status = statusOf(level);
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (status.st_uid != 0 || (othersWrite && !(status.st_mode & S_ISVTX)))
        throw BackendError(CUPS_BACKEND_CANCEL, "The folder " + path +
                                                    " must belong to root with mode 1777, else users could exchange "
                                                    "the folders in it (run scripts/install-printers)");
    return level;
}

// Renames the entry `name` of the provider's folder to a hidden name of its
// own, never replacing anything; an entry gone meanwhile is left at that.
void moveAside(const SpoolFolder& provider, const std::string& name) {
    const std::string path = provider.path + '/' + name;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = '.' + name + ".taken-" + std::to_string(::getpid()) + '-' + std::to_string(attempt);
        if (::renameat2(provider.fd.get(), name.c_str(), provider.fd.get(), aside.c_str(), RENAME_NOREPLACE) == 0) {
            std::fprintf(stderr, "WARNING: %s belonged to another user; moved to %s/%s\n", path.c_str(),
                         provider.path.c_str(), aside.c_str());
            return;
        }
        if (errno == ENOENT) return;
        if (errno != EEXIST) throw BackendError::fromErrno("Cannot move " + path + " aside", errno);
    }
    throw BackendError(CUPS_BACKEND_CANCEL, "Cannot move " + path + " aside: no free name");
}

// Opens the user's folder in the provider's folder (which belongs to root with
// the sticky bit, so nobody else can rename or replace the entries of root
// and of the user in it). A missing folder is made as root's and given to the
// user only once it is open and still root's; a folder that root owns is one
// this job or another job of a new user has just made. An entry of anybody
// else in the user's place (made before the user's first job) is moved aside.
SpoolFolder openUserFolder(const SpoolFolder& provider, const SpoolUser& user) {
    const int parent = provider.fd.get();
    const char* name = user.name.c_str();
    const std::string path = provider.path + '/' + user.name;
    for (int attempt = 0; attempt < userFolderTries; ++attempt) {
        if (::mkdirat(parent, name, privateMode) != 0 && errno != EEXIST)
            throw BackendError::fromErrno("Cannot create the folder " + path, errno);
        SpoolFolder folder{UniqueFd(::openat(parent, name, folderFlags | O_NOFOLLOW)), path};
        if (folder.fd.isOpen()) {
            const struct stat status = statusOf(folder);
            if (status.st_uid == 0) {
                if (::fchmod(folder.fd.get(), privateMode) != 0 || ::fchown(folder.fd.get(), user.uid, user.gid) != 0)
                    throw BackendError::fromErrno("Cannot give the folder " + path + " to " + user.name, errno);
                return folder;
            }
            if (status.st_uid == user.uid) return folder;
        } else if (errno != ELOOP && errno != ENOTDIR && errno != ENOENT) {
            throw BackendError::fromErrno("Cannot open the folder " + path, errno);
        }

        struct stat entry;
        if (::fstatat(parent, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile
            throw BackendError::fromErrno("Cannot inspect " + path, errno);
        }
        if (entry.st_uid == user.uid)  // the user's own link or file: jobs are not redirected
            throw BackendError(CUPS_BACKEND_CANCEL,
                               S_ISLNK(entry.st_mode)
                                   ? "The folder " + path + " is a symbolic link, which is not followed"
                                   : path + " is not a folder");
        moveAside(provider, user.name);
    }
    throw BackendError(CUPS_BACKEND_CANCEL, "The folder " + path + " keeps being taken by another user");
}

}  // namespace

SpoolFolder openUserSpoolFolder(const DeviceUri& uri, const SpoolUser& user) {
    // The root itself may be a symbolic link the administrator set up; below it
    // users can create entries, so links there are not followed.
    const SpoolFolder root = openShared(AT_FDCWD, uri.spoolRoot, uri.spoolRoot, 0);
    const SpoolFolder velmora = openShared(root.fd.get(), "velmora", root.path + "/velmora", O_NOFOLLOW);
    const SpoolFolder provider =
        openShared(velmora.fd.get(), uri.providerId, velmora.path + '/' + uri.providerId, O_NOFOLLOW);
    return openUserFolder(provider, user);
}

SpoolFolder openTargetFolder(const SpoolFolder& userFolder, const std::string& relativePath) {
    SpoolFolder folder{UniqueFd(::dup(userFolder.fd.get())), userFolder.path};
    std::size_t start = 0;
    while (start < relativePath.size()) {
        const std::size_t end = std::min(relativePath.find('/', start), relativePath.size());
        const std::string name = relativePath.substr(start, end - start);
        bool created = false;
        folder = openOrCreate(folder.fd.get(), name, folder.path + '/' + name, privateMode, 0, created);
        start = end + 1;
    }
    return folder;
}
