#pragma once

#include <QString>

namespace platform {

// An exclusive advisory lock on a file (created when missing, readable by its
// owner only), shared by every process of the user that locks the same path.
// The operating system releases it when the holder ends, also after a crash,
// so a held lock always means a living holder.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting; true when this object holds it now, false
    // when another holder has it. Throws std::runtime_error when the lock file
    // cannot be opened.
    bool tryLock();
    void unlock();

private:
    QString path;
    int fd = -1;
};

}  // namespace platform
