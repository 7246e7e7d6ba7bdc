/*
 * Creates the data folder when it is missing and accepts it only as a real folder that belongs to
 * this user and is closed to others.
 */
#include "DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

void prepareDataFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    // The mode is given at creation, so the folder is at no moment open to others; one that exists
    // already goes on to the checks.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the data folder " + path);

    // Checked after the creation, so a folder someone else put there meanwhile is found too.
    struct stat folder {};
    // lstat does not follow a symbolic link, so a link to a folder fails the next check.
    if (::lstat(path.c_str(), &folder) != 0) throw std::runtime_error("cannot read the data folder " + path);
    if (!S_ISDIR(folder.st_mode)) throw std::runtime_error("the data folder " + path + " is no folder");
    if (folder.st_uid != ::geteuid()) throw std::runtime_error("the data folder " + path + " belongs to another user");
    // Any right for group or others counts: 0750 & 077 leaves 050 and is refused.
    if ((folder.st_mode & 077) != 0)
        throw std::runtime_error("the data folder " + path + " is open to other users (chmod 700 it)");
}
