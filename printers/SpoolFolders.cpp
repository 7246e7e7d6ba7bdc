#include "printers/SpoolFolders.h"

#include "printers/BackendError.h"
#include "printers/DeviceUri.h"
#include "printers/SpoolUser.h"

#include <cups/backend.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

constexpr mode_t sharedMode = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;  // 1777
constexpr mode_t privateMode = S_IRWXU;                               // 0700

bool isSymbolicLink(int parent, const std::string& name) {
    struct stat status;
    return ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// Opens the folder `name` in `parent` (a descriptor or AT_FDCWD), creating it
// with `mode` when missing; `created` tells whether this call made it. The mode
// is set explicitly, as the umask would clear bits of it.
SpoolFolder openOrCreate(int parent, const std::string& name, const std::string& path, mode_t mode, int flags,
                         bool& created) {
    created = false;
    const int openFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags;
    int fd = ::openat(parent, name.c_str(), openFlags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(parent, name.c_str(), mode) == 0)
            created = true;
        else if (errno != EEXIST)  // another job may have made it meanwhile
            throw BackendError::fromErrno("Cannot create the folder " + path, errno);
        fd = ::openat(parent, name.c_str(), openFlags);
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

SpoolFolder openShared(int parent, const std::string& name, const std::string& path, int flags) {
    bool created = false;
    return openOrCreate(parent, name, path, sharedMode, flags, created);
}

}  // namespace

SpoolFolder openUserSpoolFolder(const DeviceUri& uri, const SpoolUser& user) {
    // The root itself may be a symbolic link the administrator set up; below it
    // users can create entries, so links there are not followed.
    const SpoolFolder root = openShared(AT_FDCWD, uri.spoolRoot, uri.spoolRoot, 0);
    const SpoolFolder velmora = openShared(root.fd.get(), "velmora", root.path + "/velmora", O_NOFOLLOW);
    const SpoolFolder provider =
        openShared(velmora.fd.get(), uri.providerId, velmora.path + '/' + uri.providerId, O_NOFOLLOW);

    // Two jobs of a new user must not both create the folder: the second
    // would find it still owned by root.
    ::flock(provider.fd.get(), LOCK_EX);
    bool created = false;
    SpoolFolder folder =
        openOrCreate(provider.fd.get(), user.name, provider.path + '/' + user.name, privateMode, O_NOFOLLOW, created);
    if (created && ::fchown(folder.fd.get(), user.uid, user.gid) != 0)
        throw BackendError::fromErrno("Cannot give the folder " + folder.path + " to " + user.name, errno);
    struct stat status;
    if (::fstat(folder.fd.get(), &status) != 0) throw BackendError::fromErrno("Cannot inspect " + folder.path, errno);
    if (status.st_uid != user.uid)
        throw BackendError(CUPS_BACKEND_CANCEL, "The folder " + folder.path + " does not belong to user " + user.name);
    return folder;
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
