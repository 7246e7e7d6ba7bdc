#pragma once

#include <QStringList>

struct FolderLayout;

struct SpoolPassResult {
    QStringList moved;               // the jobs' new paths in the intake folder
    bool stillBeingWritten = false;  // a job was skipped because another process still holds it
};

// One pass over the client spool folder: completes moves a crash interrupted,
// takes the jobs claimed earlier but not moved, claims every finished job of
// client/ps/ ("*.ps") and client/pdf/ ("*.pdf") and moves them into the intake
// folders. Names are compared in lower case; only regular files directly in
// those folders count.
//
// Passes of all helper instances of the user (the resident one and any
// "/debug" one) take turns through a lock on the client spool folder, so a
// claimed or staged file that a pass finds is really left over and never
// another instance's move in progress.
SpoolPassResult moveWaitingJobs(const FolderLayout& layout);

// The client spool folder: <spool exchange folder>client/.
QString clientSpoolFolder(const FolderLayout& layout);
