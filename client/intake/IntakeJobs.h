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

// The number of pages a job's file states: a print job's "%%Pages:" comment
// among its first or last comments, a PDF file's page count; 0 when the file
// does not tell (no such comment, a damaged or locked PDF).
int intakeJobPageCount(const QString& path);

// The caption of a job in the wizard's list: the translated kind of job, the
// name the user knows (a print job without its prefix and extension) and,
// when the file tells it, the page count.
QString intakeJobCaption(const QString& path);
