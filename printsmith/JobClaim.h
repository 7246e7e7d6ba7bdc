#pragma once

#include <QString>

namespace platform {
class SettlingFiles;
}

struct PrintsmithClaim {
    QString job;           // the path of the claimed (renamed) job, or empty
    bool waiting = false;  // no job claimed, but one is still being written
};

// Claims the oldest print job waiting in the print-to-PDF folder: a file directly
// in the folder whose name ends in ".ps" (compared in lower case). Job names
// begin with the time they were written, so the oldest job is the first by name.
// A job is taken only once it is written to its end (see platform::writerState):
// a program that saves a job into the folder in place is not read half-written.
// The job is claimed by renaming it to the same name with ".tmp" in place of
// ".ps"; a claimed file no longer matches, so several instances started at once
// each get a different job or none. A rename that fails (another instance was
// faster, or a ".tmp" file of that name is still there) moves on to the next
// job; an existing ".tmp" file is never replaced or taken.
//
// Symbolic links, folders and other special files are not jobs.
PrintsmithClaim claimFirstJob(const QString& folder, platform::SettlingFiles& settling);
