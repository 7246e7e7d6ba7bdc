/*
 * Checks how prepareDatabaseFile and migrateSchema treat new files, files of versions 2 to 7,
 * current ones, later ones and unusable ones. A builder writes the file over a connection that is
 * then closed; the migration opens it anew, always prepareDatabaseFile first and migrateSchema
 * second. The tests then look at schema, letters, progress events and log, and where nothing may
 * change they compare the file byte by byte. CollectionTest goes on with a migrated file to check
 * the rules for mailings that belong together.
 */
#include "client/store/SchemaMigration.h"

#include "client/base/Log.h"
#include "common/ProfileFile.h"

#include "LogCapture.h"
#include "OlderDatabaseFiles.h"
#include "TestFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// In the order of the table's declaration, as columns() returns it; a column in another place
// fails the comparison.
const QStringList version5MailingsColumns = {"Id",
                                             "PageCount",
                                             "Region",
                                             "Color",
                                             "Duplex",
                                             "C4",
                                             "CertifiedMail",
                                             "PaymentForm",
                                             "Selected",
                                             "AddDateTime",
                                             "SentDateTime",
                                             "Production",
                                             "ProductionVAT",
                                             "Postage",
                                             "PostageVAT",
                                             "Collection",
                                             "CollectionIndex",
                                             "Paper",
                                             "CostCentre",
                                             "ProcessDateTime",
                                             "CanceledDateTime"};
// Version 7 brings RecipientRecognised, and version 8 brings Recipient, which until then lay in
// Content. Both stand at the end, in new files as well as in migrated ones.
const QStringList currentMailingsColumns = version5MailingsColumns + QStringList{"RecipientRecognised", "Recipient"};

// Version 6 adds the two tables of the splitting journal to the tables of
// version 5, version 8 the letter texts.
const QStringList currentTables = {"Content",       "LetterText", "Mailings",    "Meta",
                                   "OwedDeletions", "Paper",      "Placeholder", "UnfinishedMailings"};

// Writes each call as one line into a single list, so the tests check the order of the calls
// across methods as well as their values.
class RecordedProgress : public MigrationProgress {
public:
    QStringList events;
    void begin(const QString& text) override { events << "begin " + text; }
    void setValue(int percent) override { events << "value " + QString::number(percent); }
    void setText(const QString& text) override { events << "text " + text; }
    void end() override { events << "end"; }
};

// Also the events of a version-2 migration that fails while the letters are copied: "end" comes on
// failure too, so the display does not stay open.
const QStringList version2Progress = {"begin Aktualisiere die Datenbank", "value 10", "value 60",
                                      "text Importiere alte Sendungen",   "value 80", "end"};
// The letters of a file before version 8 move once the schema is up to date.
const QStringList letterMoveProgress = {"begin Aktualisiere die Datenbank", "value 100", "end"};

// Sorted by name to match currentTables. SQLite's own tables are left out.
QStringList tables(Database& db) {
    QStringList names;
    for (QueryResult row = db.query("SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name");
         !row.eof(); row.next())
        names << row.columnText(0);
    return names;
}

// The filter also leaves out the indexes SQLite creates by itself for UNIQUE and PRIMARY KEY
// constraints, so only named ones remain.
QStringList indexes(Database& db) {
    QStringList names;
    for (QueryResult row = db.query("SELECT name FROM sqlite_master WHERE type = 'index' "
                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name");
         !row.eof(); row.next())
        names << row.columnText(0);
    return names;
}

QStringList columns(Database& db, const QString& table) {
    db.addTextParameter(":table", table);
    QStringList names;
    for (QueryResult row = db.query("SELECT name FROM pragma_table_info(:table) ORDER BY cid"); !row.eof(); row.next())
        names << row.columnText(0);
    return names;
}

// Reads the main file only, for comparison before and after a call; a file that cannot be opened
// gives an empty array.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A version-2 file: no Meta, and each letter still inside its Mailings row.
enum class SecondLetter { withData, withoutData };

// Letter 4 is sent and priced, letter 9 is unsent with NULL for its prices, so both kinds pass
// through the migration. Without data, letter 9 gets a NULL that the new Content table refuses,
// which makes the migration fail after it has begun.
void buildVersion2File(Database& db, SecondLetter second = SecondLetter::withData) {
    db.execute(
        "CREATE TABLE Mailings (Id INTEGER PRIMARY KEY, PageCount INTEGER, Region INTEGER, "
        "Color INTEGER, Duplex INTEGER, C4 INTEGER, CertifiedMail INTEGER, "
        "PaymentForm INTEGER, Selected INTEGER, AddDateTime DATETIME NOT NULL, "
        "SentDateTime DATETIME, Production INTEGER, ProductionVAT INTEGER, Postage INTEGER, "
        "PostageVAT INTEGER, Recipient TEXT, Text TEXT, Data BLOB)");
    // No column list, so the values must follow the order of the CREATE TABLE above. The hex bytes
    // spell "%PDF-1", which the test reads back.
    db.execute(
        "INSERT INTO Mailings VALUES (4, 2, 0, 1, 0, 0, 2, 0, 0, '2012-03-05 14:07:09.123', "
        "'2012-03-06 09:00:00.000', 89, 19, 145, 0, 'Max Muster\nHauptstr. 1\n12345 Berlin', "
        "'Sehr geehrter Herr Muster', X'255044462D31')");
    db.addTextParameter(":Recipient", "Erika Müller\n1010 Wien\nÖsterreich");
    // The seven bytes end in a zero, so a copy that treated the PDF as text would lose the last
    // one.
    if (second == SecondLetter::withData)
        db.addBlobParameter(":Data", QByteArray("%PDF-2\0", 7));
    else
        db.addNullParameter(":Data");
    db.execute(
        "INSERT INTO Mailings VALUES (9, 1, 2, 0, 1, 1, 0, 1, 1, '2012-04-01 08:00:00.000', "
        "NULL, NULL, NULL, NULL, NULL, :Recipient, 'Guten Tag', :Data)");
}

// A current file with one stored mailing, made by the migration itself.
void buildCurrentFile(Database& db, const QString& iniPath) {
    // migrateSchema needs a progress object, though a new file reports nothing to it.
    RecordedProgress unused;
    prepareDatabaseFile(db);
    migrateSchema(db, iniPath, unused);
    db.execute("INSERT INTO Mailings (Id, AddDateTime) VALUES (1, '2024-01-01 10:00:00.000')");
    db.execute("INSERT INTO Content (Mailing, Data) VALUES (1, X'25504446')");
}

using FileBuilder = std::function<void(Database&)>;

// Each test gets a folder of its own. No Velmora.ini exists until a test writes one, and the
// progress events pile up over several migrations unless a test clears them.
class MigrationTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString dbPath = folders.path("main.db");
    QString iniPath = folders.path("Velmora.ini");
    RecordedProgress progress;

    // The connection closes on return, so the file is finished on disk before its bytes are read
    // or it is migrated.
    void build(const FileBuilder& builder) {
        Database db(dbPath);
        builder(db);
    }

    // Opens the file the way the first activation does and brings it up to date.
    std::optional<int> migrate() {
        Database db(dbPath);
        prepareDatabaseFile(db);
        // The result is the new sort column when the migration moved it, otherwise nullopt.
        return migrateSchema(db, iniPath, progress);
    }
};

TEST_F(MigrationTest, EveryVersionEndsAtTheCurrentVersionKeepingItsMailings) {
    const struct {
        const char* file;
        FileBuilder builder;
        qint64 mailings;
        // 2 is SQLite's incremental mode, 0 means none. So new files get it, while files from
        // older versions stay without.
        qint64 autoVacuum;  // takes effect only on a file without tables
        // A new or current file shows no progress at all. Versions 3 to 7 show only the move of
        // the letters, since their schema steps report nothing.
        QStringList progress;
    } cases[] = {
        {"new", [](Database&) {}, 0, 2, {}},
        {"version 3", buildVersion3File, 1, 0, letterMoveProgress},
        {"version 4", buildVersion4File, 1, 0, letterMoveProgress},
        {"version 5", buildVersion5File, 1, 0, letterMoveProgress},
        {"version 6", buildVersion6File, 1, 0, letterMoveProgress},
        {"version 7", buildVersion7File, 1, 0, letterMoveProgress},
        {"current", [this](Database& db) { buildCurrentFile(db, iniPath); }, 1, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(dbPath);
        // The recorder outlives the pass; without this the events of earlier cases would be
        // compared too.
        progress.events.clear();
        build(c.builder);
        migrate();

        // A new connection sees only what the migration has committed.
        Database db(dbPath);
        EXPECT_EQ(tables(db), currentTables);
        EXPECT_EQ(indexes(db), (QStringList{"CombinableRecipients", "MailingsByPaper", "PlaceholderByMailing"}));
        EXPECT_EQ(columns(db, "Mailings"), currentMailingsColumns);
        EXPECT_EQ(columns(db, "Content"), (QStringList{"Mailing", "Data"}));
        EXPECT_EQ(columns(db, "LetterText"), (QStringList{"Mailing", "Text"}));
        EXPECT_EQ(db.queryValue("SELECT count(*) FROM Meta"), 1);
        EXPECT_EQ(db.queryValue("SELECT DatabaseVersion FROM Meta"), 8);
        // Counted over the join, so a mailing that lost its content would be missing here.
        EXPECT_EQ(db.queryValue("SELECT count(*) FROM Mailings JOIN Content ON Mailing = Id"), c.mailings);
        EXPECT_EQ(db.queryValue("PRAGMA auto_vacuum"), c.autoVacuum);
        EXPECT_EQ(progress.events, c.progress);
    }
}

TEST_F(MigrationTest, Version2LettersMoveIntoContent) {
    build([](Database& db) { buildVersion2File(db); });
    migrate();

    Database db(dbPath);
    EXPECT_EQ(tables(db), currentTables);
    EXPECT_EQ(columns(db, "Mailings"), currentMailingsColumns);
    EXPECT_EQ(db.queryValue("SELECT DatabaseVersion FROM Meta"), 8);
    // Two displays follow each other: one for the step to version 3, then one for the move of the
    // PDFs. Hence "begin" and "end" occur twice.
    EXPECT_EQ(progress.events, version2Progress + letterMoveProgress);

    QueryResult row = db.query(
        "SELECT Id, PageCount, Region, CertifiedMail, SentDateTime, Production, Recipient, Text, "
        "Data, Collection, CostCentre FROM Mailings JOIN Content ON Content.Mailing = Id "
        "JOIN LetterText ON LetterText.Mailing = Id ORDER BY Id");
    ASSERT_FALSE(row.eof());
    EXPECT_EQ(row.columnInt64(0), 4);
    EXPECT_EQ(row.columnInt64(1), 2);
    EXPECT_EQ(row.columnInt64(3), 2);
    EXPECT_EQ(row.columnText(4), "2012-03-06 09:00:00.000");
    EXPECT_EQ(row.columnInt64(5), 89);
    EXPECT_EQ(row.columnText(6), "Max Muster\nHauptstr. 1\n12345 Berlin");
    EXPECT_EQ(row.columnText(7), "Sehr geehrter Herr Muster");
    EXPECT_EQ(row.columnBlob(8), "%PDF-1");
    // Collection and CostCentre did not exist in version 2 and must come out as NULL, not as 0 or
    // empty text.
    EXPECT_TRUE(row.isNull(9));
    EXPECT_TRUE(row.isNull(10));
    row.next();
    ASSERT_FALSE(row.eof());
    // The second letter, 9: its missing SentDateTime must stay NULL, and its PDF must keep the
    // zero byte at the end.
    EXPECT_EQ(row.columnInt64(0), 9);
    EXPECT_EQ(row.columnInt64(2), 2);
    EXPECT_TRUE(row.isNull(4));
    EXPECT_EQ(row.columnText(6), "Erika Müller\n1010 Wien\nÖsterreich");
    EXPECT_EQ(row.columnBlob(8), QByteArray("%PDF-2\0", 7));
    // No third row: the joins would show one if a letter had been copied twice.
    row.next();
    EXPECT_TRUE(row.eof());
}

TEST_F(MigrationTest, Version2MigrationWritesItsStepsToTheDebugLog) {
    build([](Database& db) { buildVersion2File(db); });
    // Starts after the file is built, so that only the migration's own messages are captured.
    const LogCapture log(folders.path("logs"));
    migrate();
    // The messages are compared word for word and in order. Each step names version 2, the version
    // the file started with, not the one reached so far. The PDFs move only after the transaction
    // of the schema steps has been committed.
    const QStringList expected = {
        "Starte Transaktion vor Migration der Datenbank",
        R"(Die Datenbanktabelle "Meta" ist nicht vorhanden. Daher wird sie angelegt.)",
        "Habe die Version der Datenbank in der Meta-Tabelle als 2 angegeben",
        "Die Datenbankformatversionsnummer lautet 2. Starte daher die Migration auf Version 3.",
        R"(Nenne die Datenbanktabelle "Mailings" zu "Mailings_v2" um)",
        R"(Lege die Datenbanktabelle "Mailings" neu an)",
        R"(Lege die Datenbanktabelle "Content" neu an)",
        R"(Lege die Datenbanktabelle "Paper" neu an)",
        R"(Lege die Datenbanktabelle "Placeholder" neu an)",
        "Kopiere die Inhalte der umbenannten alten Tabelle in die neue Mailings-Tabelle",
        R"(Importiere die Briefinhalte aus der Spalte "Data" in die Tabelle "Content")",
        R"(Lösche die umbenannte alte Mailings-Tabelle "Mailings_v2")",
        "Erhöhe die Datenbankformatversionsnummer in der Meta-Tabelle",
        "Die Datenbankmigration ist abgeschlossen. Führe einen Commit der Datenbanktransaktion aus.",
        "Die Datenbankformatversionsnummer lautet 2. Starte daher die Migration auf Version 4 "
        R"((Hinzufügen der Spalte "CostCentre").)",
        "Die Datenbankformatversionsnummer lautet 2. Starte daher die Migration auf Version 5 "
        R"((Hinzufügen der Spalten "ProcessDateTime" und "CanceledDateTime").)",
        "Die Datenbankformatversionsnummer lautet 2. Starte daher die Migration auf Version 6 "
        R"((Hinzufügen der Tabellen "UnfinishedMailings" und "OwedDeletions").)",
        "Die Datenbankformatversionsnummer lautet 2. Starte daher die Migration auf Version 7 "
        R"((Hinzufügen der Spalte "RecipientRecognised").)",
        "Die Datenbankformatversionsnummer lautet 2. Starte daher die Migration auf Version 8 "
        "(Trennung der Brief-PDFs von Empfänger und Brieftext).",
        "Commite die Datenbankmigrationstransaktion",
        R"(Verschiebe die Brief-PDFs in die Tabelle "Content")",
        "Die Brief-PDFs wurden verschoben",
    };
    EXPECT_EQ(log.debugMessages(), expected);
}

// A stored sort column of 13 becomes 14 when the file passes the version 4 step, which a new file
// does too. A file already at version 4 keeps its 13, because a second shift would sort by the
// wrong column. The differently written "[Settings]" and "SortColumn" show that upper and lower
// case do not matter.
TEST_F(MigrationTest, SortColumn13Becomes14WithTheVersion4Step) {
    const struct {
        const char* situation;
        FileBuilder builder;
        const char* ini;  // nullptr: no Velmora.ini
        // Set only when the column was changed; nullopt tells the caller that its sort column
        // still holds.
        std::optional<int> returned;
        int stored;
    } cases[] = {
        {"new file, column 13", [](Database&) {}, "[settings]\nsortcolumn=13\n", 14, 14},
        {"version 3, column 13", buildVersion3File, "[Settings]\nSortColumn=13\n", 14, 14},
        {"new file, another column", [](Database&) {}, "[settings]\nsortcolumn=5\n", std::nullopt, 5},
        {"version 4 already moved it", buildVersion4File, "[settings]\nsortcolumn=13\n", std::nullopt, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        QFile::remove(dbPath);
        build(c.builder);
        QFile ini(iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        // Closed before the migration reads it, as the text may still sit in QFile's buffer until
        // then.
        ini.close();

        EXPECT_EQ(migrate(), c.returned);
        // The default 0 differs from all expected values, so a lost key cannot pass for a stored
        // one.
        EXPECT_EQ(profile::readInt(iniPath, "settings", "sortcolumn", 0), c.stored);
    }
}

TEST_F(MigrationTest, WithoutVelmoraIniTheSortColumnStaysAndNoFileAppears) {
    // Without the file there is nothing to shift, and looking for the value must not create one.
    EXPECT_EQ(migrate(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(iniPath));
}

TEST_F(MigrationTest, AFailingStepLeavesTheFileAsItWas) {
    const struct {
        const char* cause;
        FileBuilder builder;
        // Shows how far each case gets: the table Paper is in the way right after 10 percent, the
        // missing PDF only after 80.
        QStringList progress;
    } cases[] = {
        {"a letter without data cannot enter Content",
         [](Database& db) { buildVersion2File(db, SecondLetter::withoutData); }, version2Progress},
        {"a table of the new schema already exists",
         [](Database& db) {
             buildVersion2File(db);
             db.execute("CREATE TABLE Paper (Name TEXT)");
         },
         {"begin Aktualisiere die Datenbank", "value 10", "end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        QFile::remove(dbPath);
        build(c.builder);
        // Taken once the builder's connection is closed, so these are the complete bytes of the
        // old file.
        const QByteArray before = fileBytes(dbPath);
        progress.events.clear();
        // A folder for each case, because the log files are read from their start and would
        // otherwise mix both runs.
        const LogCapture log(folders.path(QString("logs/") + c.cause));

        // Opened here instead of through migrate(), since the same connection is needed after the
        // exception to check what it left behind.
        Database db(dbPath);
        prepareDatabaseFile(db);
        EXPECT_THROW(migrateSchema(db, iniPath, progress), DatabaseError);

        EXPECT_EQ(fileBytes(dbPath), before);
        // The migration renames Mailings to Mailings_v2 before it copies. After the rollback the
        // old name must be back, with the Data column still in the table.
        EXPECT_FALSE(tables(db).contains("Mailings_v2"));
        EXPECT_TRUE(columns(db, "Mailings").contains("Data"));
        EXPECT_EQ(progress.events, c.progress);
        EXPECT_EQ(log.debugMessages().last(), "Führe ein Rollback der Datenbankmigrationstransaktion aus");
        // No transaction is left open, so the next activation can try again.
        EXPECT_NO_THROW(db.begin());
    }
}

TEST_F(MigrationTest, AFileOfALaterVersionIsRefusedUntouched) {
    build([this](Database& db) {
        buildCurrentFile(db, iniPath);
        // One above the current version 8, as a later program would leave it.
        db.execute("UPDATE Meta SET DatabaseVersion = 9");
    });
    const QByteArray before = fileBytes(dbPath);
    {
        Database db(dbPath);
        prepareDatabaseFile(db);
        // Caught by hand because the text matters too: it must speak of a newer version and name
        // the number found, 9.
        try {
            migrateSchema(db, iniPath, progress);
            FAIL() << "a version-9 file was taken";
        } catch (const DatabaseTooNew& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("neueren Version")) << error.what();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("Datenbankversion 9")) << error.what();
        }
        EXPECT_NO_THROW(db.begin()) << "no transaction is left open";
    }
    // Compared after the connection is closed, so a write on closing would be noticed as well.
    EXPECT_EQ(fileBytes(dbPath), before);
    EXPECT_TRUE(progress.events.isEmpty());
}

TEST_F(MigrationTest, AnUnusableFileIsReportedUntouched) {
    const struct {
        const char* file;
        // Returns the connection that holds the lock, so that it lives as long as the case;
        // nullopt where none is needed.
        std::function<std::optional<Database>(const QString& path)> prepare;
    } cases[] = {
        {"not a database",
         [](const QString& path) {
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             // 300 lines of 25 bytes, 7500 in all. The file must have content, since SQLite takes
             // an empty file for a new database.
             file.write(QByteArray("Briefe an die Kundschaft\n").repeated(300));
             return std::nullopt;
         }},
        {"locked by another process",
         [](const QString& path) {
             std::optional<Database> holder(std::in_place, path);
             buildVersion3File(*holder);
             // In a file with a rollback journal an exclusive transaction shuts out readers too. A
             // second connection is enough to play the other process, as SQLite locks between
             // connections.
             holder->begin({}, "EXCLUSIVE");
             return holder;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(dbPath);
        // Must stay in scope until the end of the pass: destroying it would end the transaction
        // and release the lock.
        const std::optional<Database> holder = c.prepare(dbPath);
        const QByteArray before = fileBytes(dbPath);

        Database db(dbPath);
        EXPECT_THROW(prepareDatabaseFile(db), DatabaseUnavailable);
        EXPECT_EQ(db.queryValue("PRAGMA busy_timeout"), Database::standardBusyTimeoutMs);
        db.close();
        EXPECT_EQ(fileBytes(dbPath), before);
    }
}

TEST_F(MigrationTest, TheFileKeepsItsTransactionsInAWriteAheadLogOnceNoOtherConnectionUsesIt) {
    const auto journalMode = [](Database& db) { return db.query("PRAGMA journal_mode").columnText(0); };
    build([this](Database& db) {
        buildCurrentFile(db, iniPath);
        // Puts the file back to a rollback journal, so that the migration has something to switch.
        db.query("PRAGMA journal_mode = DELETE");
    });
    {
        // Another process in the middle of reading: the migration neither waits for it nor fails.
        Database reader(dbPath);
        reader.begin();
        // The read makes sure that the transaction really holds its lock on the file. Switching to
        // WAL needs the file alone, so it cannot succeed while this reader is active.
        EXPECT_EQ(reader.queryValue("SELECT count(*) FROM Mailings"), 1);
        Database db(dbPath);
        // The switch may be put off, but the migration itself must succeed; the mode is still
        // "delete" below.
        EXPECT_NO_THROW(migrateSchema(db, iniPath, progress));
        EXPECT_EQ(db.queryValue("PRAGMA busy_timeout"), Database::standardBusyTimeoutMs);
        EXPECT_EQ(journalMode(reader), "delete");
        reader.commit();
    }
    // With the reader gone, the next start makes up for the switch.
    migrate();

    Database db(dbPath);
    EXPECT_EQ(journalMode(db), "wal");
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM Mailings"), 1);
}

// Keeps one connection open on a new file brought to the current schema. The base class is
// constructed first, so dbPath is already set when db opens it.
class CollectionTest : public MigrationTest {
protected:
    Database db{dbPath};

    void SetUp() override {
        prepareDatabaseFile(db);
        migrateSchema(db, iniPath, progress);
    }

    // Stores a mailing with its letter and one blank page.
    void store(qint64 id, std::optional<qint64> collection, std::optional<qint64> index) {
        db.addIntegerParameter(":Id", id);
        // The parameter is added in both cases because the statement names it; nullopt stores
        // NULL, a mailing outside any collection.
        collection ? db.addIntegerParameter(":Collection", *collection) : db.addNullParameter(":Collection");
        index ? db.addIntegerParameter(":Index", *index) : db.addNullParameter(":Index");
        db.execute(
            "INSERT INTO Mailings (Id, AddDateTime, Collection, CollectionIndex) "
            "VALUES (:Id, '2024-03-05 14:07:09.123', :Collection, :Index)");
        db.addIntegerParameter(":Id", id);
        db.execute("INSERT INTO Content (Mailing, Data) VALUES (:Id, X'25504446')");
        db.addIntegerParameter(":Id", id);
        db.execute("INSERT INTO Placeholder (Mailing, Position, Type, Mode) VALUES (:Id, 2, 2, 1)");
    }

    // Collects the first column of the result, in the order the statement gives.
    QList<qint64> ids(const QString& sql) {
        QList<qint64> result;
        for (QueryResult row = db.query(sql); !row.eof(); row.next()) result << row.columnInt64(0);
        return result;
    }
};

// Collection holds the Id of the head, and the head, mailing 1, points to itself. Deleting it
// takes members 2 and 3 along, and with each mailing its rows in Content and Placeholder. Mailing
// 4 has NULL there and stays.
TEST_F(CollectionTest, DeletingTheHeadDeletesTheWholeCollection) {
    store(1, 1, 1);
    store(2, 1, 2);
    store(3, 1, 3);
    store(4, std::nullopt, std::nullopt);

    db.execute("DELETE FROM Mailings WHERE Id = 1");

    EXPECT_EQ(ids("SELECT Id FROM Mailings"), QList<qint64>{4});
    EXPECT_EQ(ids("SELECT Mailing FROM Content"), QList<qint64>{4});
    EXPECT_EQ(ids("SELECT Mailing FROM Placeholder"), QList<qint64>{4});
}

// A place is the pair of Collection and CollectionIndex, and it may be taken once. Mailings
// without a collection do not collide, because SQLite treats NULLs in a unique index as different.
TEST_F(CollectionTest, TwoMembersCannotShareAPlace) {
    store(1, 1, 1);
    store(2, 1, 2);
    try {
        store(3, 1, 2);
        FAIL() << "a second member took place 2";
    } catch (const DatabaseError& error) {
        // The text is SQLite's own message behind the prefix that Database adds, so the test also
        // shows which constraint refused the row.
        EXPECT_STREQ(error.what(),
                     "Error executing SQL statement: UNIQUE constraint failed: "
                     "Mailings.Collection, Mailings.CollectionIndex");
    }
    // Id 3 is still free: the refused insert left no row, and store() threw before it reached
    // Content or Placeholder.
    store(3, 1, 3);
    EXPECT_EQ(ids("SELECT Id FROM Mailings ORDER BY Id"), (QList<qint64>{1, 2, 3}));
}

}  // namespace
