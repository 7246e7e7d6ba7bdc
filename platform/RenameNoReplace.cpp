#include "platform/RenameNoReplace.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace platform {

int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;

    // The file system has no atomic form (for example NFS).
    if (::link(from.constData(), to.constData()) != 0) return errno;
    return ::unlink(from.constData()) == 0 ? 0 : errno;
}

}  // namespace platform
