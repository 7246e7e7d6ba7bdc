/*
 * Takes a print job out of the spool folder in two stages. The file is opened and checked through
 * its descriptor, and only a regular file whose writer has finished goes on to the rename into a
 * fresh claim folder. Each other outcome returns a state without touching the job.
 */
#include "vmrhelper/JobClaim.h"

#include "platform/FileDescriptor.h"
#include "platform/WriterCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using platform::FileDescriptor;

ClaimResult refused(const QString& problem) { return {ClaimState::Refused, {}, problem}; }

ClaimResult refusedByErrno(const char* what, int error) {
    return refused(QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

ClaimResult renameIntoClaimFolder(const QByteArray& spoolFolder, const QByteArray& name) {
    QByteArray folder = spoolFolder + claimFolderPrefix + "XXXXXX";
    // mkdtemp replaces the six X characters in the array itself, so folder then holds the real
    // path.
    if (!::mkdtemp(folder.data())) return refusedByErrno("cannot create a claim folder", errno);
    if (::rename((spoolFolder + name).constData(), (folder + '/' + name).constData()) != 0) {
        // Saved first, because rmdir may change errno. The empty claim folder is removed so that a
        // failed claim leaves nothing behind.
        const int error = errno;
        ::rmdir(folder.constData());
        return refusedByErrno("cannot rename it into a claim folder", error);
    }
    // Cuts off the spool path: "/spool/.claim-a1B2c3" becomes ".claim-a1B2c3".
    return {ClaimState::Claimed, folder.mid(spoolFolder.size()), {}};
}

}  // namespace

ClaimResult claimJob(const QByteArray& spoolFolder, const QByteArray& name, platform::SettlingFiles& settling) {
    const QByteArray path = spoolFolder + name;
    // Non-blocking, so that opening a pipe that carries a job's name cannot hang the helper.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0) {
        // With O_NOFOLLOW, open reports a symbolic link at the end of the path as ELOOP.
        if (errno == ELOOP) return refused(QStringLiteral("a symbolic link is not a print job"));
        return refusedByErrno("cannot open it", errno);
    }
    struct stat file;
    if (::fstat(fd, &file) != 0) return refusedByErrno("cannot inspect it", errno);
    if (!S_ISREG(file.st_mode)) return refused(QStringLiteral("only a regular file is a print job"));
    switch (platform::writerState(fd, path, file, settling)) {
        case platform::WriterState::StillOpen: return {ClaimState::StillOpen, {}, {}};
        case platform::WriterState::Settling: return {ClaimState::Settling, {}, {}};
        case platform::WriterState::Finished: break;
    }
    // The descriptor stays open until this call has returned, so a lease held on it covers the
    // rename.
    return renameIntoClaimFolder(spoolFolder, name);
}
