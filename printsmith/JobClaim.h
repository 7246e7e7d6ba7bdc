#pragma once

#include <QString>

// Claims the oldest print job waiting in the print-to-PDF folder: a file directly
// in the folder whose name ends in ".ps" (compared in lower case). Job names
// begin with the time they were written, so the oldest job is the first by name.
// The job is claimed by renaming it to the same name with ".tmp" in place of
// ".ps"; a claimed file no longer matches, so several instances started at once
// each get a different job or none. A rename that fails (another instance was
// faster, or a ".tmp" file of that name is still there) moves on to the next
// job; an existing ".tmp" file is never replaced or taken.
//
// Returns the path of the claimed (renamed) job, or an empty string when no job
// could be claimed. Symbolic links and folders are not jobs.
QString claimFirstJob(const QString& folder);
