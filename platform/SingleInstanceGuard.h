#pragma once

#include <QString>

namespace platform {

// Keeps one instance per user and name: an exclusive lock on a file in the
// per-user runtime folder, held for the lifetime of the object. The kernel
// drops the lock when the process ends in any way, so a crashed instance never
// blocks the next start.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& name);
    ~SingleInstanceGuard();

    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when this object holds the lock. Also true when the lock file cannot
    // be created at all: a broken runtime folder must not keep the programs from
    // starting.
    bool isFirst() const { return first; }

private:
    int lockFd = -1;
    bool first = false;
};

}  // namespace platform
