/*
 * Runs one pass over two job routes, PostScript and PDF, while holding an exclusive lock on the
 * client spool folder. Each route first finishes interrupted moves, then lists its spool folder
 * once, claims the new jobs and finally moves the leftover and new claims together. Both routes
 * add to one result, from which the resident helper decides whether to start the client and
 * whether to schedule another pass. They also share the settling object, which is tidied only
 * after both are done.
 */
#include "vmrhelper/SpoolPass.h"

#include "common/FolderLayout.h"
#include "platform/SettlingFiles.h"
#include "vmrhelper/FolderEntries.h"
#include "vmrhelper/HelperLog.h"
#include "vmrhelper/JobClaim.h"
#include "vmrhelper/JobMove.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Holds an flock for the lifetime of the object; the constructor blocks while another process has
// the lock. The kernel drops such a lock when its holder ends, so a crash leaves no stale lock
// behind.
class SpoolFolderLock {
public:
    // O_CLOEXEC matters because a program started with an inherited descriptor would keep the lock
    // alive after this object has closed its own.
    explicit SpoolFolderLock(const QString& folder)
        : fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd >= 0) ::flock(fd, LOCK_EX);
    }
    ~SpoolFolderLock() {
        if (fd >= 0) ::close(fd);  // also drops the lock
    }
    // A copy would close the same descriptor a second time.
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

// Only the name is lowered, so the suffix must already be lower case: "Report.PDF" becomes
// "report.pdf" and matches ".pdf".
bool endsWithInLowerCase(const QByteArray& name, const QString& suffix) {
    return name.toLower().endsWith(suffix.toLatin1());
}

struct SpoolEntries {
    QList<QByteArray> newJobs;       // job names
    QList<QByteArray> claimFolders;  // names of claim folders
};

SpoolEntries listSpoolFolder(const JobRoute& route) {
    SpoolEntries entries;
    for (const QByteArray& name : folderEntries(QFile::encodeName(route.spoolFolder))) {
        // Tested before the dot and the suffix, so that a claim folder is never listed as a new
        // job.
        if (name.startsWith(claimFolderPrefix))
            entries.claimFolders << name;
        else if (!name.startsWith('.') && endsWithInLowerCase(name, route.suffix))
            entries.newJobs << name;
    }
    return entries;
}

void moveJobsOfRoute(const JobRoute& route, platform::SettlingFiles& settling, SpoolPassResult& result) {
    for (const QString& finished : finishInterruptedMoves(route)) {
        HelperLog::write(QStringLiteral("Interrupted move finished: ") + quoted(finished));
        // Counts like a fresh move, so the client is started for it even if the pass finds nothing
        // new.
        result.moved << finished;
    }

    // The listing is taken before any claim of this pass, so claim folders created below are not
    // in it and no job enters the claimed list twice.
    const SpoolEntries entries = listSpoolFolder(route);
    HelperLog::write(QString::number(entries.newJobs.size()) + QStringLiteral(" files found"));
    QList<ClaimedJob> claimed;
    for (const QByteArray& claimFolder : entries.claimFolders) claimed << jobsInClaimFolder(route, claimFolder);
    const QByteArray spoolFolder = QFile::encodeName(route.spoolFolder);
    // Counts this pass's claims only. With one leftover job and three new ones, of which two are
    // claimed, the log reports 3 found and 2 renamed, and three moves are tried.
    int renamed = 0;
    for (const QByteArray& name : entries.newJobs) {
        const ClaimResult claim = claimJob(spoolFolder, name, settling);
        const QString job = quoted(route.spoolFolder + jobNameText(name));
        switch (claim.state) {
            case ClaimState::Claimed:
                claimed << ClaimedJob{claim.claimFolder, name};
                ++renamed;
                break;
            case ClaimState::StillOpen:
                HelperLog::write(job + QStringLiteral(" is still open for writing; it waits"));
                // Makes ResidentHelper::runPass schedule another pass, as closing the file causes
                // no further change in the folder.
                result.jobsWaiting = true;
                break;
            case ClaimState::Settling:
                HelperLog::write(job +
                                 QStringLiteral(" has a writer out of sight and changed within the settling time; "
                                                "it waits"));
                result.jobsWaiting = true;
                break;
            // Does not set jobsWaiting, so a refused job alone causes no timed retry; it is looked
            // at again whenever another pass runs.
            case ClaimState::Refused:
                HelperLog::write(job + QStringLiteral(" cannot be taken: ") + claim.problem);
                break;
        }
    }
    HelperLog::write(QString::number(renamed) + QStringLiteral(" files could be renamed into a claim folder"));

    for (const ClaimedJob& job : claimed) {
        const QString source = quoted(route.spoolFolder + jobNameText(job.name));
        const QString target = moveClaimedJob(route, job);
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

SpoolPassResult moveWaitingJobs(const FolderLayout& layout, platform::SettlingFiles& settling) {
    // Needs a name: an unnamed temporary would release the lock at the end of this statement
    // instead of at the return.
    const SpoolFolderLock lock(clientSpoolFolder(layout));
    SpoolPassResult result;
    for (const JobRoute& route : jobRoutes(layout)) moveJobsOfRoute(route, settling, result);
    settling.forgetOthers();
    return result;
}
