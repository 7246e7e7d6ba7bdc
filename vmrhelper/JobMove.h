#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One way into the intake folder: jobs named "*<suffix>" in the spool folder
// go to the intake folder. Both folders end with a separator.
struct JobRoute {
    QString spoolFolder;
    QString suffix;  // lower case, with the dot
    QString intakeFolder;
};

// A job in a claim folder of its route's spool folder (see claimJob).
struct ClaimedJob {
    QByteArray claimFolder;  // the claim folder's name
    QByteArray name;         // the job's name in the spool folder, as bytes
};

// The jobs a claim folder of the route holds: claimed by an earlier pass that
// ended before moving them. A claim folder left empty (a crash between
// creating and filling it, or after moving its job) is removed.
QList<ClaimedJob> jobsInClaimFolder(const JobRoute& route, const QByteArray& claimFolder);

// The job's spool name as text, for the intake folder and the log: UTF-8, or
// Windows-1252 when the name is not valid UTF-8 (so the client can list it).
QString jobNameText(const QByteArray& name);

// Moves a claimed job into the intake folder under its name as text, or a
// free variant of it (shortened when the variant would be too long), and
// removes its claim folder. On one file system this is one rename. Across file
// systems the job is copied into a staging folder in the intake folder (a
// hidden folder the client does not list, named after the claim folder),
// written to disk, the claimed file is deleted, and the copy is renamed into
// place; finishInterruptedMoves() completes what a crash left of this. Returns
// the job's new path, or an empty string when the move failed (the job then
// stays, claimed or staged, for the next pass).
QString moveClaimedJob(const JobRoute& route, const ClaimedJob& job);

// Completes the moves a crash interrupted after the copy across file systems
// had begun. A staging folder whose claim folder still holds the job may hold
// a partial copy: it is deleted, and the job is moved again. One whose claim
// folder holds nothing has the whole job, which is renamed into place. Returns
// the jobs' new paths.
QStringList finishInterruptedMoves(const JobRoute& route);
