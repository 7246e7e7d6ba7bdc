/*
 * Checks that a migration killed half-way goes on at the next start without losing a letter. The
 * suite builds one big version-7 file; each case copies it, lets the runner process migrate the
 * copy and kills that process at a chosen progress line. The test then finishes the migration
 * itself and compares the letters with values computed afresh from their Ids.
 */
#include "client/store/Database.h"
#include "client/store/SchemaMigration.h"

#include "OlderDatabaseFiles.h"
#include "TestFolders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Enough letters for a move of many steps; every PDF is of its own bytes.
constexpr int letterCount = 4000;
// A multiple of four, so that whole 32-bit words fill it. With 4000 letters this makes about 62
// MiB of PDF data.
constexpr int pdfBytes = 16 * 1024;

// Seeded with the Id, the generator gives the same bytes at each call, so the expected PDF can be
// rebuilt for the comparison instead of being kept.
QByteArray letterPdf(qint64 id) {
    QByteArray pdf(pdfBytes, Qt::Uninitialized);
    QRandomGenerator random{quint32(id)};
    // fillRange counts in words, not bytes: 16384 / 4 = 4096. This overwrites the whole
    // uninitialized buffer.
    random.fillRange(reinterpret_cast<quint32*>(pdf.data()), pdf.size() / int(sizeof(quint32)));
    return "%PDF-1.4\n" + pdf;
}

// arg() replaces both places of %1, so letter 7 goes to "Empfänger 7", "Weg 7".
QString letterRecipient(qint64 id) { return QStringLiteral("Empfänger %1\nWeg %1\n12345 Berlin").arg(id); }
QString letterText(qint64 id) { return QStringLiteral("Sehr geehrte Damen und Herren, Brief %1").arg(id); }

// A version-7 file of letterCount letters beside the one of the builder (id 1).
void buildBigVersion7File(const QString& path) {
    Database db(path);
    buildVersion7File(db);
    // One transaction around all inserts; otherwise SQLite would commit each statement by itself,
    // which is far slower.
    db.begin();
    // Ids 2 to 4001, since the builder has already used 1. The file thus holds letterCount + 1
    // letters, the number expected after the migration.
    for (qint64 id = 2; id <= letterCount + 1; ++id) {
        db.addIntegerParameter(":Id", id);
        db.execute("INSERT INTO Mailings (Id, AddDateTime) VALUES (:Id, '2024-01-01 10:00:00.000')");
        db.addIntegerParameter(":Id", id);
        db.addTextParameter(":Recipient", letterRecipient(id));
        db.addTextParameter(":Text", letterText(id));
        db.addBlobParameter(":Data", letterPdf(id));
        db.execute("INSERT INTO Content (Mailing, Recipient, Text, Data) VALUES (:Id, :Recipient, :Text, :Data)");
    }
    db.commit();
    // As a version-7 client leaves its file.
    db.query("PRAGMA journal_mode = WAL");
}

class MigrationKillTest : public ::testing::Test {
protected:
    // Optional, so that the folder is made when the suite starts and removed when it ends, not at
    // the program's own start and exit.
    static inline std::optional<TestFolders> shared;
    static QString original() { return shared->path("generated.db"); }

    static void SetUpTestSuite() {
        shared.emplace();
        buildBigVersion7File(original());
    }
    static void TearDownTestSuite() { shared.reset(); }

    TestFolders folders;
    QString dbPath = folders.path("main.db");

    // Runs the migration in a process of its own and kills it with SIGKILL
    // once it has printed "begin" (percent -1) or a gauge value of at least
    // the percent; false when it ended before.
    bool killMigrationAt(int percent) {
        QProcess runner;
        runner.start(MIGRATION_RUNNER, {dbPath});
        if (!runner.waitForStarted()) return false;
        while (runner.state() == QProcess::Running) {
            // Lines already buffered are taken first, because waitForReadyRead waits for new
            // output only. It gives up when the process ends or stays silent for 30 seconds.
            if (!runner.canReadLine() && !runner.waitForReadyRead(30000)) break;
            while (runner.canReadLine()) {
                const QByteArray line = runner.readLine().trimmed();
                bool isNumber = false;
                const int value = line.toInt(&isNumber);
                // At least, not equal, because the gauge may jump over the exact percent.
                if ((percent < 0 && line == "begin") || (isNumber && value >= percent)) {
                    runner.kill();
                    // Waits until the process is really gone, so that its file locks are released
                    // before the test opens the file.
                    runner.waitForFinished();
                    return true;
                }
            }
        }
        return false;
    }
};

// Takes the progress calls and drops them; this second run is judged by the database alone.
class NoProgress : public MigrationProgress {
public:
    void begin(const QString&) override {}
    void setValue(int) override {}
    void setText(const QString&) override {}
    void end() override {}
};

TEST_F(MigrationKillTest, AKilledMoveGoesOnAtTheNextStartAndLosesNoLetter) {
    const struct {
        const char* moment;
        int percent;  // the process is killed once the gauge reaches it; -1: as the display begins
    } cases[] = {
        {"as the letters begin to move", -1},
        {"a quarter of the letters moved", 25},
        {"most letters moved", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        // A log left by the previous case would not belong to the fresh copy, so all three files
        // go.
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(dbPath + suffix);
        ASSERT_TRUE(QFile::copy(original(), dbPath));
        // Where the original has a write-ahead log, the copy needs it too: committed pages may
        // exist only there.
        ASSERT_TRUE(QFile::copy(original() + "-wal", dbPath + "-wal") || !QFile::exists(original() + "-wal"));

        ASSERT_TRUE(killMigrationAt(c.percent)) << "the migration ended before the kill";
        {
            Database db(dbPath);
            // Content_v7 holds the letters still to be moved. If it were gone, the kill would have
            // come too late and the case would prove nothing.
            EXPECT_EQ(db.queryValue("SELECT count(*) FROM sqlite_master WHERE name = 'Content_v7'"), 1)
                << "the kill came after the move";
        }

        NoProgress progress;
        Database db(dbPath);
        prepareDatabaseFile(db);
        migrateSchema(db, dbPath + ".ini", progress);

        EXPECT_EQ(db.queryValue("SELECT DatabaseVersion FROM Meta"), 8);
        EXPECT_EQ(db.queryValue("SELECT count(*) FROM sqlite_master WHERE name = 'Content_v7'"), 0);
        EXPECT_EQ(db.query("PRAGMA integrity_check").columnText(0), "ok");
        EXPECT_TRUE(db.query("PRAGMA foreign_key_check").eof());
        EXPECT_EQ(db.queryValue("SELECT count(*) FROM Content"), letterCount + 1);
        EXPECT_EQ(db.queryValue("SELECT count(*) FROM LetterText"), letterCount + 1);
        // Mismatches are counted instead of checked one by one, so a failure does not print
        // thousands of letters.
        int wrong = 0;
        // Letter 1 comes from the builder and does not follow the computed pattern. A letter
        // missing from either table would drop out of this join, which is why the tables are
        // counted separately.
        for (QueryResult row = db.query("SELECT Id, Recipient, Text, Data FROM Mailings JOIN Content ON "
                                        "Content.Mailing = Id JOIN LetterText ON LetterText.Mailing = Id WHERE Id > 1");
             !row.eof(); row.next()) {
            const qint64 id = row.columnInt64(0);
            if (row.columnText(1) != letterRecipient(id) || row.columnText(2) != letterText(id) ||
                row.columnBlob(3) != letterPdf(id))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(db.queryValue("SELECT count(*) FROM Mailings"), letterCount + 1);
    }
}

}  // namespace
