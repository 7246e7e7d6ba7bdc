#pragma once

#include <QStringList>

struct FolderLayout;
namespace platform {
class SettlingFiles;
}

struct SpoolPassResult {
    QStringList moved;         // the jobs' new paths in the intake folder
    bool jobsWaiting = false;  // a job was left because it may still be being written
};

// One pass over the client spool folder: completes moves a crash interrupted,
// takes the jobs claimed earlier but not moved, claims every finished job of
// client/ps/ ("*.ps") and client/pdf/ ("*.pdf") and moves them into the intake
// folders. Names are bytes, compared in lower case; only regular files
// directly in those folders count, and never one whose name begins with a dot
// (a writer's temporary file). A job that cannot be taken is named in the log
// with the reason; settling remembers the jobs whose writer cannot be seen.
//
// Passes of all helper instances of the user (the resident one and any
// "/debug" one) take turns through a lock on the client spool folder, so a
// claimed or staged file that a pass finds is really left over and never
// another instance's move in progress.
SpoolPassResult moveWaitingJobs(const FolderLayout& layout, platform::SettlingFiles& settling);

// The client spool folder: <spool exchange folder>client/.
QString clientSpoolFolder(const FolderLayout& layout);
