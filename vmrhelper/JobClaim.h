#pragma once

#include <QString>

enum class ClaimResult {
    Claimed,    // the job is this helper's now
    StillOpen,  // another process still holds the file open: it is still being written
    Failed,     // not a regular file, gone, or the rename failed
};

// Claims a print job: renames it from jobPath to claimedPath (its name plus
// ".tmp"), the hand-over that keeps a job from being moved twice. A job claimed
// by an earlier run (a leftover after a crash) is passed with claimedPath equal
// to jobPath: it is only checked.
//
// A file counts as still being written while any other process has it open.
// The check is a write lease (F_SETLEASE) on a read-only descriptor: the kernel
// grants it only when no other descriptor of the file is open anywhere, and
// while it is held nobody can open the file, so the check and the rename are
// one step. A lease needs the file to belong to the caller or the CAP_LEASE
// capability, and a file system that supports leases; otherwise the processes
// visible in /proc are searched instead (see openByOtherProcess). Symbolic
// links, pipes and other special files are never claimed.
ClaimResult claimJob(const QString& jobPath, const QString& claimedPath);
