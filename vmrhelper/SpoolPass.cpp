#include "vmrhelper/SpoolPass.h"

#include "common/FolderLayout.h"
#include "vmrhelper/HelperLog.h"
#include "vmrhelper/JobClaim.h"
#include "vmrhelper/JobMove.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class SpoolFolderLock {
public:
    explicit SpoolFolderLock(const QString& folder)
        : fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd >= 0) ::flock(fd, LOCK_EX);
    }
    ~SpoolFolderLock() {
        if (fd >= 0) ::close(fd);  // also drops the lock
    }
    SpoolFolderLock(const SpoolFolderLock&) = delete;
    SpoolFolderLock& operator=(const SpoolFolderLock&) = delete;

private:
    int fd;
};

QList<JobRoute> jobRoutes(const FolderLayout& layout) {
    return {{clientSpoolFolder(layout) + QStringLiteral("ps/"), QStringLiteral(".ps"), layout.intakePsFolder},
            {layout.clientPdfFolder, QStringLiteral(".pdf"), layout.intakePdfFolder}};
}

QString quoted(const QString& text) { return '"' + text + '"'; }

struct SpoolEntries {
    QStringList newJobs;      // job names
    QStringList claimedJobs;  // job names whose file carries ".tmp"
};

SpoolEntries listSpoolFolder(const JobRoute& route) {
    SpoolEntries entries;
    const QString claimSuffix = QStringLiteral(".tmp");
    for (const QString& name : QDir(route.spoolFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (name.toLower().endsWith(route.suffix))
            entries.newJobs << name;
        else if (name.endsWith(claimSuffix) && name.chopped(claimSuffix.size()).toLower().endsWith(route.suffix))
            entries.claimedJobs << name.chopped(claimSuffix.size());
    }
    return entries;
}

void moveJobsOfRoute(const JobRoute& route, SpoolPassResult& result) {
    for (const QString& finished : finishInterruptedMoves(route)) {
        HelperLog::write(QStringLiteral("Interrupted move finished: ") + quoted(finished));
        result.moved << finished;
    }

    const SpoolEntries entries = listSpoolFolder(route);
    HelperLog::write(QString::number(entries.newJobs.size()) + QStringLiteral(" files found"));
    QStringList claimed;
    for (const QString& jobName : entries.claimedJobs) {
        const QString path = claimedPath(route, jobName);
        const ClaimResult claim = claimJob(path, path);
        if (claim == ClaimResult::Claimed) claimed << jobName;
        result.stillBeingWritten |= claim == ClaimResult::StillOpen;
    }
    int renamed = 0;
    for (const QString& jobName : entries.newJobs) {
        const ClaimResult claim = claimJob(route.spoolFolder + jobName, claimedPath(route, jobName));
        if (claim == ClaimResult::Claimed) {
            claimed << jobName;
            ++renamed;
        }
        result.stillBeingWritten |= claim == ClaimResult::StillOpen;
    }
    HelperLog::write(QString::number(renamed) + QStringLiteral(" files could be renamed to \"*.tmp\""));

    for (const QString& jobName : claimed) {
        const QString source = quoted(claimedPath(route, jobName));
        const QString target = moveClaimedJob(route, jobName);
        if (target.isEmpty()) {
            HelperLog::write(QStringLiteral("Moving ") + source +
                             QStringLiteral(" failed; it waits for the next pass"));
            continue;
        }
        HelperLog::write(QStringLiteral("Moved ") + source + QStringLiteral(" to ") + quoted(target));
        result.moved << target;
    }
}

}  // namespace

QString clientSpoolFolder(const FolderLayout& layout) { return layout.spoolFolder + QStringLiteral("client/"); }

SpoolPassResult moveWaitingJobs(const FolderLayout& layout) {
    const SpoolFolderLock lock(clientSpoolFolder(layout));
    SpoolPassResult result;
    for (const JobRoute& route : jobRoutes(layout)) moveJobsOfRoute(route, result);
    return result;
}
