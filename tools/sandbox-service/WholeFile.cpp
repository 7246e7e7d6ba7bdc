/*
 * Replaces a file as a whole: the content goes to a sibling file ending in ".new", is synced, and
 * only then takes the final name.
 */
#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

void writeWholeFile(const std::string& path, const std::string& content, mode_t mode) {
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot create " + temporary);
    // fchmod sets the exact mode, since the umask may have narrowed the one given to open. A short
    // write counts as a failure, and the old file stays.
    const bool written = ::fchmod(fd, mode) == 0 &&
                         ::write(fd, content.data(), content.size()) == ssize_t(content.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}
