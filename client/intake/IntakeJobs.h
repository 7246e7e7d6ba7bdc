#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct FolderLayout;

// The pending intake jobs: print jobs ("*.ps") directly in unprocessed/ps/ and
// PDF files ("*.pdf") directly in unprocessed/pdf/, names compared in lower
// case. Hidden files count; folders and other names (".tmp", ".part") do not.
// Oldest first by last-write time at two-second resolution; a file whose time
// cannot be read comes first. A missing or unreadable folder gives no jobs.
QStringList findIntakeJobs(const FolderLayout& folders);

// The last-write time as the job order sees it: local time with the seconds
// rounded down to an even number. Invalid when the time cannot be read.
QDateTime jobOrderTime(const QString& path);

// The caption of a job in the wizard's list: the translated kind of job and the
// name the user knows (a print job without its prefix and extension).
QString intakeJobCaption(const QString& path);
