#include "printsmith/JobClaim.h"

#include "platform/FileDescriptor.h"
#include "platform/RenameNoReplace.h"
#include "platform/SettlingFiles.h"
#include "platform/WriterCheck.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

enum class JobState { Finished, BeingWritten, NoJob };

// Whether the job at path is written to its end. The job is opened without
// following a link and without blocking on a pipe; `job` keeps it open, and
// with it the lease the writer check may take, until the rename is done.
JobState jobState(const QByteArray& path, platform::SettlingFiles& settling, platform::FileDescriptor& job) {
    job = platform::FileDescriptor(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat file;
    if (job < 0 || ::fstat(job, &file) != 0 || !S_ISREG(file.st_mode)) return JobState::NoJob;
    return platform::writerState(job, path, file, settling) == platform::WriterState::Finished ? JobState::Finished
                                                                                               : JobState::BeingWritten;
}

}  // namespace

PrintsmithClaim claimFirstJob(const QString& folder, platform::SettlingFiles& settling) {
    const QDir dir(folder);
    PrintsmithClaim claim;
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System, QDir::Name)) {
        if (!name.toLower().endsWith(QStringLiteral(".ps"))) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const QString claimed = dir.filePath(name.chopped(3) + QStringLiteral(".tmp"));
        platform::FileDescriptor job;
        const JobState state = jobState(path, settling, job);
        if (state == JobState::Finished && platform::renameNoReplace(path, QFile::encodeName(claimed)) == 0)
            return {claimed, false};
        claim.waiting = claim.waiting || state == JobState::BeingWritten;
    }
    settling.forgetOthers();
    return claim;
}
