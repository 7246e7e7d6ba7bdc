#pragma once

#include "client/store/AddToDb.h"

#include <QString>
#include <QStringList>

class Database;

// What makes a splitting run all or nothing across a crash. A run stores each
// letter as an unfinished mailing (the row in UnfinishedMailings is written in
// the letter's own transaction) and turns all of them into ordinary mailings in
// one final transaction, which also lists the job's files as owed deletions.
// The files are deleted after that commit and taken off the list. Whatever a
// crash cuts short is settled by recoverInterruptedRun() at the next database
// open or run: unfinished mailings are deleted, owed files deleted. The
// register never lists unfinished mailings.
//
// One run at a time works on a database file, across processes: the run holds
// the lock of splitRunLockPath() from before it stores anything until its
// files are settled. Database failures throw DatabaseError.

// The lock file beside the database that a running run holds.
QString splitRunLockPath(const QString& databasePath);

// Stores the letter as AddToDb does and marks it unfinished, in one transaction,
// and returns the new id. Throws DatabaseError, storing nothing, when AddToDb
// gives no id (it has logged why, or shown its notice) or the mark fails.
qint64 addUnfinishedMailing(Database& database, const NewMailing& mailing, const QDate& latestProcessDate,
                            const std::function<void(const QString&)>& showNotice);

// Lets the run's letters go to the file without waiting for the disk at each
// commit: until finishRun they are undone after a crash anyway, and finishRun's
// commit syncs the log with every letter in it. Only in write-ahead-log mode,
// where a commit without its sync may be lost but never damages the file; a
// rollback journal keeps its syncs. Call on the run's own connection before its
// first letter.
void deferLetterSyncs(Database& database);

// Lists a file that the run creates (a converted print job) before it exists,
// so that a crash does not leave it behind.
void oweDeletion(Database& database, const QString& path);

// The commit of a run: in one transaction its unfinished mailings become ordinary
// mailings and the consumed files are listed as owed deletions. The commit
// waits for the disk, also after deferLetterSyncs.
void finishRun(Database& database, const QStringList& consumedFiles);

// Undoes a run: in one transaction its unfinished mailings (content and
// placeholders with them) are deleted and the given files are listed as owed
// deletions.
void abandonRun(Database& database, const QStringList& filesToDelete);

// Deletes every listed file and takes it off the list.
void deleteOwedFiles(Database& database);

// Settles a run that a crash interrupted: abandons what it stored and deletes
// the files it owed. Does nothing while another process's run holds the lock.
// Called wherever the database is opened before its mailings are used.
void recoverInterruptedRun(Database& database, const QString& databasePath);
