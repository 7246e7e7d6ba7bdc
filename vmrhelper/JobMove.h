#pragma once

#include <QString>
#include <QStringList>

// One way into the intake folder: jobs named "*<suffix>" in the spool folder
// go to the intake folder. Both folders end with a separator.
struct JobRoute {
    QString spoolFolder;
    QString suffix;  // lower case, with the dot
    QString intakeFolder;
};

// The claimed form of a job in the spool folder: its name plus ".tmp".
QString claimedPath(const JobRoute& route, const QString& jobName);

// Moves a claimed job into the intake folder under its name, or a free variant
// of it. On one file system this is one rename. Across file systems the job is
// copied to a staging file in the intake folder (a hidden name the client does
// not list), written to disk, the claimed file is deleted, and the staging file
// is renamed into place; finishInterruptedMoves() completes what a crash left
// of this. Returns the job's new path, or an empty string when the move failed
// (the job then stays, claimed or staged, for the next pass).
QString moveClaimedJob(const JobRoute& route, const QString& jobName);

// Completes the moves a crash interrupted after the copy across file systems
// had begun. A staging file whose claimed source still exists may be partial:
// it is deleted, and the source is moved again. One whose source is gone holds
// the whole job and is renamed into place. Returns the jobs' new paths.
QStringList finishInterruptedMoves(const JobRoute& route);
