#include "printers/PartFile.h"

#include "printers/BackendError.h"

#include <cups/backend.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <utility>

namespace {

// What the SIGTERM handler removes; only async-signal-safe calls touch it.
volatile sig_atomic_t cancelFolder = -1;
char cancelName[256];

void removeAndEnd(int) {
    if (cancelFolder >= 0) ::unlinkat(cancelFolder, cancelName, 0);
    ::_exit(CUPS_BACKEND_CANCEL);
}

void removeOnCancel(int folder, const std::string& name) {
    std::snprintf(cancelName, sizeof cancelName, "%s", name.c_str());
    cancelFolder = folder;
    std::signal(SIGTERM, removeAndEnd);
}

void keepOnCancel() {
    std::signal(SIGTERM, SIG_DFL);
    cancelFolder = -1;
}

// Renames within folder, never replacing: atomically where the file system
// can, else by a hard link, which fails just as well when the name exists.
int renameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

}  // namespace

PartFile::PartFile(int folder, const std::string& folderPath, std::string name)
    : folder(folder), folderPath(folderPath), name(std::move(name)) {
    removeOnCancel(folder, this->name);
    // A file of this name is a leftover of an ended backend with the same process id.
    file = UniqueFd(::openat(folder, this->name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        keepOnCancel();
        throw BackendError::fromErrno("Cannot create a job file in " + folderPath, errno);
    }
}

PartFile::~PartFile() {
    if (!completed) ::unlinkat(folder, name.c_str(), 0);
    keepOnCancel();
}

std::string PartFile::complete(const std::function<std::string(unsigned attempt)>& nameFor) {
    // A full disk may show only now: a job must never get its name with part of its content.
    if (::fsync(file.get()) != 0 || ::close(file.release()) != 0)
        throw BackendError::fromErrno("Cannot write the job file in " + folderPath, errno);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string finalName = nameFor(attempt);
        const int error = renameNoReplace(folder, name, finalName);
        if (error == EEXIST) continue;
        if (error != 0)
            throw BackendError::fromErrno("Cannot name the job file " + folderPath + '/' + finalName, error);
        completed = true;
        return finalName;
    }
    throw BackendError(CUPS_BACKEND_RETRY, "No free job file name in " + folderPath);
}
