#pragma once

#include <QByteArray>
#include <QString>

class SettlingJobs;

enum class ClaimState {
    Claimed,    // the job lies in its claim folder and is this helper's now
    StillOpen,  // another process still holds the file open: it is still being written
    Settling,   // its writer cannot be seen, and the file changed within the settling time
    Refused,    // it cannot be taken (not a regular file, unreadable, gone, rename failed)
};

struct ClaimResult {
    ClaimState state = ClaimState::Refused;
    QByteArray claimFolder;  // Claimed: the claim folder's name in the spool folder
    QString problem;         // Refused: why, for the log
};

// A claimed job lies alone, under its own name, in a hidden claim folder of its
// spool folder: this prefix and six random characters. The claim is one
// rename into that folder, so the job keeps its whole name (a name may use all
// 255 bytes, leaving no room for a longer one) and a crash leaves it either
// unclaimed or claimed. Names that begin with a dot are never taken as jobs.
inline constexpr char claimFolderPrefix[] = ".claim-";

// Claims the job `name` (the bytes of its name) in spoolFolder (an encoded
// path with trailing separator) by renaming it into a new claim folder: the
// hand-over that keeps a job from being moved twice.
//
// A file counts as still being written while any other process has it open.
// The check is a write lease (F_SETLEASE) on a read-only descriptor: the kernel
// grants it only when no other descriptor of the file is open anywhere, and
// while it is held nobody can open the file, so the check and the rename are
// one step. A lease needs the file to belong to the caller or the CAP_LEASE
// capability, and a file system that supports leases; otherwise the processes
// visible in /proc are searched (see openByOtherProcess). When they show no
// writer, the writer may just be out of sight (a printer or program writing as
// root or lp): the job is then taken only once it has not changed for the
// settling time (see SettlingJobs). Symbolic links, pipes and other special
// files are never claimed.
ClaimResult claimJob(const QByteArray& spoolFolder, const QByteArray& name, SettlingJobs& settling);
