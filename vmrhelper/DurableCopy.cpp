/*
 * Copies a file and forces it to disk in a fixed order: content, then the target's data, then the
 * folder that holds its name. The first step that fails ends the copy with false, and a partly
 * written target is left for the caller to remove.
 */
#include "vmrhelper/DurableCopy.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

using platform::FileDescriptor;

// One write may take only part of the data, so the loop moves on by what was written; an
// interrupted call is repeated.
bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyContent(int source, int target) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(source, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length < 0) return false;
        if (length == 0) return true;
        if (!writeAll(target, buffer, length)) return false;
    }
}

}  // namespace

bool syncFolder(const QByteArray& folder) {
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd >= 0 && ::fsync(fd) == 0;
}

bool copyDurably(const QByteArray& from, const QByteArray& to) {
    const FileDescriptor source(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (source < 0) return false;
    const FileDescriptor target(::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target < 0) return false;
    const qsizetype slash = to.lastIndexOf('/');
    // The folder is cut from the target path: "in/a.pdf" gives "in/", and a bare "a.pdf" gives
    // ".".
    return copyContent(source, target) && ::fsync(target) == 0 && syncFolder(slash < 0 ? "." : to.left(slash + 1));
}
