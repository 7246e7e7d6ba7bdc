#pragma once

#include <QByteArray>
#include <QString>

namespace platform {
class SettlingFiles;
}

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
// The job is claimed only once it is written to its end (see
// platform::writerState; the lease it takes keeps others out until the
// rename). Symbolic links, pipes and other special files are never claimed.
ClaimResult claimJob(const QByteArray& spoolFolder, const QByteArray& name, platform::SettlingFiles& settling);
