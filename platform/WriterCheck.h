#pragma once

#include <QByteArray>

#include <sys/stat.h>

namespace platform {

class SettlingFiles;

enum class WriterState {
    Finished,   // nobody writes the file any more: it may be taken
    StillOpen,  // another process still holds the file open: it is still being written
    Settling,   // its writer cannot be seen, and the file changed within the settling time
};

// Whether a job file (an encoded path, open read-only as fd, described by
// `file`) has been written to its end.
//
// A file counts as still being written while any other process has it open.
// The check is a write lease (F_SETLEASE) on the read-only descriptor: the
// kernel grants it only when no other descriptor of the file is open anywhere,
// and while it is held (until fd is closed) nobody can open the file, so the
// check and a following rename are one step. A lease needs the file to belong
// to the caller or the CAP_LEASE capability, and a file system that supports
// leases; otherwise the processes visible in /proc are searched (see
// openByOtherProcess). When they show no writer, the writer may just be out of
// sight (a printer or program writing as root or lp): the file then counts as
// finished only once it has not changed for the settling time.
WriterState writerState(int fd, const QByteArray& path, const struct stat& file, SettlingFiles& settling);

}  // namespace platform
