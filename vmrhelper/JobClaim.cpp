#include "vmrhelper/JobClaim.h"

#include "vmrhelper/OpenByOtherProcess.h"
#include "vmrhelper/RenameNoReplace.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

// A process that opens the file while the lease is held makes the kernel send
// SIGIO, whose default action would end the helper. The lease is given up a
// moment later anyway, so the signal is not needed.
void ignoreLeaseBreakSignal() { [[maybe_unused]] static const auto previous = std::signal(SIGIO, SIG_IGN); }

// True when this process now holds the only open descriptor of the file.
bool takeSoleAccess(int fd, const QString& path) {
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) return true;
    if (errno == EAGAIN) return false;  // another descriptor of the file is open
    return !openByOtherProcess(path);
}

}  // namespace

ClaimResult claimJob(const QString& jobPath, const QString& claimedPath) {
    ignoreLeaseBreakSignal();
    // Non-blocking, so that opening a pipe that carries a job's name cannot hang the helper.
    const int fd = ::open(QFile::encodeName(jobPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ClaimResult::Failed;
    ClaimResult result = ClaimResult::Failed;
    struct stat file;
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
        if (!takeSoleAccess(fd, jobPath))
            result = ClaimResult::StillOpen;
        else if (claimedPath == jobPath || renameNoReplace(jobPath, claimedPath) == 0)
            result = ClaimResult::Claimed;
    }
    ::close(fd);  // also ends the lease
    return result;
}
