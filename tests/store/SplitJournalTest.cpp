// The journal that makes a splitting run all or nothing across a crash: what a
// run leaves behind when it never reaches its end, and what it leaves when it
// finishes.
#include "client/store/SplitJournal.h"

#include "MailingStoreFixture.h"
#include "platform/FileLock.h"

#include <QFile>

namespace {

class SplitJournalTest : public MailingStoreTest {
protected:
    qint64 addLetter(const QString& recipient) {
        NewMailing mailing;
        mailing.recipient = recipient;
        mailing.pageCount = 1;
        mailing.pdf = "%PDF-1.4";
        mailing.placeholders = {{1, 1, 2}};
        return addUnfinishedMailing(db, mailing, QDate::currentDate().addDays(30), showNotice);
    }

    QString file(const QString& name) {
        const QString path = folders.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    qint64 count(const QString& table) { return db.queryValue("SELECT count(*) FROM " + table); }
};

// A crash before the final commit: the recovery removes the letters of the run
// with their content and placeholders, keeps the job file and deletes the
// converted file it was owed; mailings of earlier runs stay.
TEST_F(SplitJournalTest, RecoveryUndoesARunThatNeverFinished) {
    const QString earlierJob = file("earlier.pdf");
    addLetter("Earlier");
    finishRun(db, {earlierJob});
    deleteOwedFiles(db);
    EXPECT_FALSE(QFile::exists(earlierJob));

    const QString job = file("job.ps");
    const QString converted = file("vpsA1B2C3.tmp");
    oweDeletion(db, converted);
    addLetter("First");
    addLetter("Second");
    ASSERT_EQ(count("Mailings"), 3);

    recoverInterruptedRun(db, dbPath);
    EXPECT_EQ(count("Mailings"), 1);
    EXPECT_EQ(count("Content"), 1);
    EXPECT_EQ(count("Placeholder"), 1);
    EXPECT_EQ(count("UnfinishedMailings"), 0);
    EXPECT_EQ(count("OwedDeletions"), 0);
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_FALSE(QFile::exists(converted));
}

// A crash after the final commit but before the job file was deleted: the
// letters stay and the recovery deletes the job file, so it is never split twice.
TEST_F(SplitJournalTest, RecoveryCompletesARunThatCommitted) {
    const QString job = file("job.pdf");
    addLetter("First");
    addLetter("Second");
    finishRun(db, {job});
    ASSERT_TRUE(QFile::exists(job));

    recoverInterruptedRun(db, dbPath);
    EXPECT_EQ(count("Mailings"), 2);
    EXPECT_FALSE(QFile::exists(job));
    EXPECT_EQ(count("OwedDeletions"), 0);
}

// The letters of a run may skip their syncs only where a lost commit cannot
// damage the file (the write-ahead log), and the run's own commit always waits
// for the disk: the job file is deleted after it.
TEST_F(SplitJournalTest, OnlyTheLettersOfAWriteAheadLogSkipTheirSyncs) {
    const struct {
        const char* journalMode;
        qint64 lettersSync;
    } cases[] = {{"WAL", 1}, {"DELETE", 2}};  // NORMAL, FULL
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journalMode);
        db.query(QStringLiteral("PRAGMA journal_mode = %1").arg(c.journalMode));
        db.execute("PRAGMA synchronous = FULL");
        deferLetterSyncs(db);
        EXPECT_EQ(db.queryValue("PRAGMA synchronous"), c.lettersSync);
        addLetter("First");
        finishRun(db, {});
        EXPECT_EQ(db.queryValue("PRAGMA synchronous"), 2);
    }
}

// Abandoning takes the letters back and deletes exactly the files named.
TEST_F(SplitJournalTest, AbandonedRunLeavesNoLetters) {
    const QString job = file("job.pdf");
    const QString converted = file("vpsA1B2C3.tmp");
    addLetter("First");
    abandonRun(db, {converted});
    deleteOwedFiles(db);
    EXPECT_EQ(count("Mailings"), 0);
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_FALSE(QFile::exists(converted));
}

// While another run holds the lock (here: another holder in this process,
// which the lock treats like another process), its letters are left alone.
TEST_F(SplitJournalTest, RecoveryLeavesARunningRunAlone) {
    platform::FileLock running(splitRunLockPath(dbPath));
    ASSERT_TRUE(running.tryLock());
    addLetter("First");
    recoverInterruptedRun(db, dbPath);
    EXPECT_EQ(count("Mailings"), 1);

    running.unlock();
    recoverInterruptedRun(db, dbPath);
    EXPECT_EQ(count("Mailings"), 0);
}

// The client and velmora-cli open main.db beside each other: while one of
// them writes, the other opens the file as every start does without writing,
// so without waiting for the writer and without failing.
TEST_F(SplitJournalTest, OpeningBesideAWriterWritesNothingWhenNothingIsLeftBehind) {
    addLetter("Finished");
    finishRun(db, {});
    Database writer(dbPath);
    writer.begin({}, "EXCLUSIVE");

    Database opened(dbPath);
    EXPECT_NO_THROW(prepareDatabaseFile(opened));
    opened.setBusyTimeout(0);
    struct : MigrationProgress {
        void begin(const QString&) override {}
        void setValue(int) override {}
        void setText(const QString&) override {}
        void end() override {}
    } progress;
    EXPECT_NO_THROW(migrateSchema(opened, folders.path("Velmora.ini"), progress));
    opened.setBusyTimeout(0);
    EXPECT_NO_THROW(recoverInterruptedRun(opened, dbPath));
    EXPECT_EQ(opened.queryValue("SELECT count(*) FROM Mailings"), 1);
    writer.rollback();
}

// A letter whose mark cannot be written is not stored either: no letter may
// escape the run's rollback.
TEST_F(SplitJournalTest, ALetterIsStoredOnlyWithItsMark) {
    const qint64 marked = addLetter("First");
    // The next letter gets the id whose mark is taken already.
    db.execute("PRAGMA foreign_keys = OFF");
    db.addIntegerParameter(":Mailing", marked + 1);
    db.execute("INSERT INTO UnfinishedMailings (Mailing) VALUES (:Mailing)");
    EXPECT_THROW(addLetter("Second"), DatabaseError);
    db.execute("PRAGMA foreign_keys = ON");
    EXPECT_EQ(count("Mailings"), 1);
    EXPECT_EQ(count("Content"), 1);
    EXPECT_TRUE(fileIsFreeForWriting());
}

}  // namespace
