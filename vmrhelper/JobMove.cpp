/*
 * Carries claimed jobs from the spool folder to the intake folder and clears the folders used on
 * the way. moveClaimedJob first tries a direct rename and turns to the staged copy only on EXDEV.
 * Progress is recorded in folder names alone: a claim folder and its staging folder share the same
 * ending, so finishInterruptedMoves can pair them in a later process. That function has to run
 * before new moves, because mkdir fails for a staging folder that already exists.
 */
#include "vmrhelper/JobMove.h"

#include "common/TextFileDecoding.h"
#include "vmrhelper/DurableCopy.h"
#include "vmrhelper/FolderEntries.h"
#include "vmrhelper/FreeNamePlacement.h"
#include "vmrhelper/JobClaim.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// finishInterruptedMoves recognises staging folders by this prefix, so one left under a different
// prefix would no longer be found.
constexpr char stagingFolderPrefix[] = ".move-";

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QByteArray claimFolderPath(const JobRoute& route, const QByteArray& claimFolder) {
    return encoded(route.spoolFolder) + claimFolder;
}

// The staging folder of a claim folder: the same random part, another prefix.
QByteArray stagingFolderPath(const JobRoute& route, const QByteArray& claimFolder) {
    // With "k3f" after claimFolderPrefix, the result is ".move-k3f" directly in the intake folder.
    return encoded(route.intakeFolder) + stagingFolderPrefix + claimFolder.mid(qstrlen(claimFolderPrefix));
}

QByteArray claimedPath(const JobRoute& route, const ClaimedJob& job) {
    return claimFolderPath(route, job.claimFolder) + '/' + job.name;
}

// Removes the folder with the files in it (only ever staging files).
void removeStagingFolder(const QByteArray& folder) {
    for (const QByteArray& name : folderEntries(folder)) ::unlink((folder + '/' + name).constData());
    ::rmdir(folder.constData());
}

QString moveAcrossFileSystems(const JobRoute& route, const ClaimedJob& job, const QString& name) {
    const QByteArray claimed = claimedPath(route, job);
    const QByteArray staging = stagingFolderPath(route, job.claimFolder);
    if (::mkdir(staging.constData(), 0700) != 0) return {};
    const QByteArray copy = staging + '/' + encoded(name);
    // Once the claimed file is gone for good, the copy is the job.
    const QByteArray claimFolder = claimFolderPath(route, job.claimFolder);
    if (!copyDurably(claimed, copy) || ::unlink(claimed.constData()) != 0 || !syncFolder(claimFolder)) {
        removeStagingFolder(staging);
        return {};
    }
    ::rmdir(claimFolder.constData());
    QString target;
    // The claim folder is already gone here. The staging folder is kept on failure, because it now
    // holds the job and finishInterruptedMoves will try the rename again.
    if (placeUnderFreeName(copy, route.intakeFolder, name, target) != 0) return {};
    ::rmdir(staging.constData());
    return target;
}

}  // namespace

QList<ClaimedJob> jobsInClaimFolder(const JobRoute& route, const QByteArray& claimFolder) {
    QList<ClaimedJob> jobs;
    for (const QByteArray& name : folderEntries(claimFolderPath(route, claimFolder)))
        jobs << ClaimedJob{claimFolder, name};
    // rmdir removes only an empty folder, so a file that the listing did not show would keep its
    // folder.
    if (jobs.isEmpty()) ::rmdir(claimFolderPath(route, claimFolder).constData());
    return jobs;
}

QString jobNameText(const QByteArray& name) { return decodeText(name); }

QString moveClaimedJob(const JobRoute& route, const ClaimedJob& job) {
    const QString name = jobNameText(job.name);
    QString target;
    const int error = placeUnderFreeName(claimedPath(route, job), route.intakeFolder, name, target);
    if (error == EXDEV) return moveAcrossFileSystems(route, job, name);
    // On any other error the claim folder stays, and jobsInClaimFolder picks the job up from it in
    // a later pass.
    if (error == 0) ::rmdir(claimFolderPath(route, job.claimFolder).constData());
    return target;
}

QStringList finishInterruptedMoves(const JobRoute& route) {
    QStringList moved;
    const QByteArray intake = encoded(route.intakeFolder);
    for (const QByteArray& entry : folderEntries(intake)) {
        if (!entry.startsWith(stagingFolderPrefix)) continue;
        const QByteArray staging = intake + entry;
        // Reverses stagingFolderPath: ".move-k3f" leads back to claimFolderPrefix followed by
        // "k3f".
        const QByteArray claimFolder = claimFolderPrefix + entry.mid(qstrlen(stagingFolderPrefix));
        if (!folderEntries(claimFolderPath(route, claimFolder)).isEmpty()) {
            removeStagingFolder(staging);
            continue;
        }
        for (const QByteArray& name : folderEntries(staging)) {
            QString target;
            // The staged file already bears the job's text name in encoded form, not the original
            // spool bytes.
            if (placeUnderFreeName(staging + '/' + name, route.intakeFolder, jobNameText(name), target) == 0)
                moved << target;
        }
        ::rmdir(staging.constData());
    }
    return moved;
}
