/*
 * Wraps flock on a descriptor that stays open exactly as long as the lock is held, so fd doubles
 * as the "held" flag.
 */
#include "platform/FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <stdexcept>

namespace platform {

FileLock::FileLock(QString path) : path(std::move(path)) {}

FileLock::~FileLock() { unlock(); }

bool FileLock::tryLock() {
    if (fd >= 0) return true;
    const int opened = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0) throw std::runtime_error("Cannot open the lock file " + path.toStdString());
    // The lock belongs to this open file, so a second FileLock on the same path is refused even
    // within one process.
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        ::close(opened);
        return false;
    }
    fd = opened;
    return true;
}

void FileLock::unlock() {
    if (fd < 0) return;
    // Closing the descriptor releases the lock.
    ::close(fd);
    fd = -1;
}

}  // namespace platform
