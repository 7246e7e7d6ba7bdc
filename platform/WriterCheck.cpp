#include "platform/WriterCheck.h"

#include "platform/OpenByOtherProcess.h"
#include "platform/SettlingFiles.h"

#include <fcntl.h>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// A process that opens the file while the lease is held makes the kernel send
// SIGIO, whose default action would end the program. The lease is given up a
// moment later anyway, so the signal is not needed.
void ignoreLeaseBreakSignal() { [[maybe_unused]] static const auto previous = std::signal(SIGIO, SIG_IGN); }

}  // namespace

WriterState writerState(int fd, const QByteArray& path, const struct stat& file, SettlingFiles& settling) {
    ignoreLeaseBreakSignal();
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) return WriterState::Finished;
    if (errno == EAGAIN) return WriterState::StillOpen;  // another descriptor of the file is open
    if (openByOtherProcess(path)) return WriterState::StillOpen;
    return settling.hasSettled(path, file) ? WriterState::Finished : WriterState::Settling;
}

}  // namespace platform
