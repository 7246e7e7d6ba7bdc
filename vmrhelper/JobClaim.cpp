#include "vmrhelper/JobClaim.h"

#include "vmrhelper/OpenByOtherProcess.h"
#include "vmrhelper/SettlingJobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A process that opens the file while the lease is held makes the kernel send
// SIGIO, whose default action would end the helper. The lease is given up a
// moment later anyway, so the signal is not needed.
void ignoreLeaseBreakSignal() { [[maybe_unused]] static const auto previous = std::signal(SIGIO, SIG_IGN); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);  // also ends a lease
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    operator int() const { return fd; }

private:
    int fd;
};

ClaimResult refused(const QString& problem) { return {ClaimState::Refused, {}, problem}; }

ClaimResult refusedByErrno(const char* what, int error) {
    return refused(QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

// Whether the job may be claimed now, as far as its writer can be seen.
ClaimState writerState(int fd, const QByteArray& path, const struct stat& file, SettlingJobs& settling) {
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) return ClaimState::Claimed;
    if (errno == EAGAIN) return ClaimState::StillOpen;  // another descriptor of the file is open
    if (openByOtherProcess(path)) return ClaimState::StillOpen;
    return settling.hasSettled(path, file) ? ClaimState::Claimed : ClaimState::Settling;
}

ClaimResult renameIntoClaimFolder(const QByteArray& spoolFolder, const QByteArray& name) {
    QByteArray folder = spoolFolder + claimFolderPrefix + "XXXXXX";
    if (!::mkdtemp(folder.data())) return refusedByErrno("cannot create a claim folder", errno);
    if (::rename((spoolFolder + name).constData(), (folder + '/' + name).constData()) != 0) {
        const int error = errno;
        ::rmdir(folder.constData());
        return refusedByErrno("cannot rename it into a claim folder", error);
    }
    return {ClaimState::Claimed, folder.mid(spoolFolder.size()), {}};
}

}  // namespace

ClaimResult claimJob(const QByteArray& spoolFolder, const QByteArray& name, SettlingJobs& settling) {
    ignoreLeaseBreakSignal();
    const QByteArray path = spoolFolder + name;
    // Non-blocking, so that opening a pipe that carries a job's name cannot hang the helper.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0) {
        if (errno == ELOOP) return refused(QStringLiteral("a symbolic link is not a print job"));
        return refusedByErrno("cannot open it", errno);
    }
    struct stat file;
    if (::fstat(fd, &file) != 0) return refusedByErrno("cannot inspect it", errno);
    if (!S_ISREG(file.st_mode)) return refused(QStringLiteral("only a regular file is a print job"));
    const ClaimState state = writerState(fd, path, file, settling);
    if (state != ClaimState::Claimed) return {state, {}, {}};
    return renameIntoClaimFolder(spoolFolder, name);
}
