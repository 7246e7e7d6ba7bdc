/*
 * Copies a print job from its input descriptor into a file in the spool of the job's user.
 * deliverJob opens the user's spool folder while still root, calls become, and only then opens the
 * target folder and the part file, so this order must stay. The data goes into the part file under
 * a name made from the process id, and complete is called for the final name once everything has
 * been copied.
 */
#include "printers/JobDelivery.h"

#include "printers/BackendError.h"
#include "printers/DeviceUri.h"
#include "printers/FileNameTitle.h"
#include "printers/JobPrefix.h"
#include "printers/PartFile.h"
#include "printers/SpoolFolders.h"
#include "printers/SpoolUser.h"

#include <cups/backend.h>

#include <unistd.h>
#include <cerrno>
#include <ctime>

namespace {

constexpr std::size_t maxNameBytes = 255;  // the limit of Linux file systems
// Room kept for what jobPrefix returns; with the extension this leaves 255 - 15 - 3 = 237 bytes
// for the title.
constexpr std::size_t prefixBytes = 15;
const std::string extension = ".ps";

// Copies everything from input to output; returns the number of bytes.
std::size_t copyAll(int input, int output, const std::string& folderPath) {
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(input, buffer, sizeof buffer);
        if (got == 0) return total;
        if (got < 0) {
            // A signal interrupted the call before it read anything, so repeating it loses no
            // data.
            if (errno == EINTR) continue;
            throw BackendError::fromErrno("Cannot read the print data", errno);
        }
        // write may take less than it was given: after 40000 of 65536 bytes the next round writes
        // the remaining 25536.
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(output, buffer + done, got - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw BackendError::fromErrno("Cannot write the job file in " + folderPath, errno);
            }
            done += written;
        }
        total += got;
    }
}

}  // namespace

std::string deliverJob(const DeviceUri& uri, const PrintJob& job) {
    if (::geteuid() != 0) throw BackendError(CUPS_BACKEND_STOP, "The backend must run as root (mode 0700, owner root)");
    const SpoolUser user = SpoolUser::lookUp(job.user);
    const SpoolFolder userFolder = openUserSpoolFolder(uri, user);
    user.become();
    const SpoolFolder target = openTargetFolder(userFolder, uri.targetFolder);

    PartFile part(target.fd.get(), target.path, '.' + std::to_string(::getpid()) + ".part");
    // Throwing before complete keeps an empty job from getting a final name.
    if (copyAll(job.input, part.fd(), target.path) == 0)
        throw BackendError(CUPS_BACKEND_CANCEL, "The print job is empty");

    const std::string title = fileNameTitle(job.title, maxNameBytes - prefixBytes - extension.size());
    // Read once, so that repeated attempts differ only in the number handed to jobPrefix.
    const std::time_t now = std::time(nullptr);
    // The job id keeps jobs of one second apart; a clash still finds the next free sequence.
    const std::string name =
        part.complete([&](unsigned attempt) { return jobPrefix(now, job.id + attempt) + title + extension; });
    return target.path + '/' + name;
}
