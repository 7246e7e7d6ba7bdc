/*
 * Runs the SQLite wrapper Database on a real file with a one-column table T and checks what is
 * stored, read back and thrown. Parameters are queued by name and bound by the next execute or
 * query, which empties the queue whether it succeeds or fails; begin and commit leave it alone.
 * Rows are read forward through a QueryResult until eof(). Failures arrive as a DatabaseError
 * whose text names the operation that failed.
 */
#include "client/store/Database.h"

#include "TestFolders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // Members are initialised in this order, and each needs the one before it: path comes from
    // folders, db from path. Destruction runs in reverse, so the connection closes before folders
    // goes.
    TestFolders folders;
    QString path = folders.path("test.db");
    Database db{path};

    // The column has no declared type, so SQLite converts nothing and a value keeps the kind it
    // was bound with.
    void SetUp() override { db.execute("CREATE TABLE T (v)"); }

    // The rows of T in insertion order, each as its SQL literal (quote()), which
    // tells the stored kind apart: 5, 5.0, '5', X'35', NULL.
    QStringList storedValues() {
        QStringList values;
        for (QueryResult row = db.query("SELECT quote(v) FROM T ORDER BY rowid"); !row.eof(); row.next())
            values << row.columnText(0);
        return values;
    }
};

TEST_F(DatabaseTest, OpenCreatesTheFileWithForeignKeysAndTheStandardBusyTimeout) {
    EXPECT_TRUE(QFileInfo::exists(path));
    // SQLite keeps this setting per connection, so it has to be made at every open.
    EXPECT_EQ(db.queryValue("PRAGMA foreign_keys"), 1);
    // In milliseconds, that is five minutes.
    EXPECT_EQ(db.queryValue("PRAGMA busy_timeout"), 300000);
}

TEST_F(DatabaseTest, OpenTakesAPathWithNonAsciiLetters) {
    const QString folder = folders.path("Bürobelege");
    ASSERT_TRUE(QDir().mkpath(folder));
    Database other(folder + "/Größe.db");
    other.execute("CREATE TABLE X (a)");
    EXPECT_TRUE(QFileInfo::exists(folder + "/Größe.db"));
}

TEST_F(DatabaseTest, OpenFailureNamesThePathAndSqlitesMessage) {
    // SQLite creates a missing file but not a missing folder, so this open must fail.
    const QString missing = folders.path("no such folder/main.db");
    try {
        Database other(missing);
        FAIL() << "opened a file in a missing folder";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(QString(error.what()), "Failed to open database \"" + missing + "\" : unable to open database file");
    }
}

// The integer is 2 to the power of 40 and would not survive a 32-bit binding. A null QString is
// stored as empty text and an empty QByteArray as an empty blob, so NULL has to be asked for with
// addNullParameter.
TEST_F(DatabaseTest, EachParameterKindIsStoredAsThatKind) {
    const struct {
        const char* kind;
        std::function<void(Database&)> add;
        QString stored;
    } cases[] = {
        {"64-bit integer", [](Database& d) { d.addIntegerParameter(":v", 1099511627776); }, "1099511627776"},
        {"double", [](Database& d) { d.addDoubleParameter(":v", 2.5); }, "2.5"},
        {"text as UTF-8", [](Database& d) { d.addTextParameter(":v", "Grüße, 'Ö'"); }, "'Grüße, ''Ö'''"},
        {"null text is the empty text", [](Database& d) { d.addTextParameter(":v", QString()); }, "''"},
        {"blob with zero bytes",
         [](Database& d) {
             // The literal is split because "A" would otherwise be read as another hex digit of
             // \xFF. The length 3 keeps the leading zero byte from ending the array.
             d.addBlobParameter(":v", QByteArray("\0\xFF"
                                                 "A",
                                                 3));
         },
         "X'00FF41'"},
        {"empty blob is not NULL", [](Database& d) { d.addBlobParameter(":v", QByteArray()); }, "X''"},
        {"NULL", [](Database& d) { d.addNullParameter(":v"); }, "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        db.execute("DELETE FROM T");
        c.add(db);
        db.execute("INSERT INTO T (v) VALUES (:v)");
        EXPECT_EQ(storedValues(), QStringList{c.stored});
    }
}

TEST_F(DatabaseTest, NamesTheStatementLacksAreSkipped) {
    // Queued ahead of :v, so skipping the unknown name must not stop the binding of the names
    // after it.
    db.addIntegerParameter(":Unknown", 1);
    db.addIntegerParameter(":v", 7);
    db.execute("INSERT INTO T (v) VALUES (:v)");
    EXPECT_EQ(storedValues(), QStringList{"7"});
}

TEST_F(DatabaseTest, TheQueueIsEmptyAfterEachStatement) {
    // An unbound parameter is NULL, so a stale queue shows as a value in the second row.
    const struct {
        const char* after;
        // The failing statements stop at different stages: execute refuses SELECT :v because it
        // returns rows, while INSERT :v is a syntax error found before anything could be bound.
        // The queue has to be emptied in both cases.
        std::function<void(Database&)> use;
    } cases[] = {
        {"execute", [](Database& d) { d.execute("INSERT INTO T (v) VALUES (:v)"); }},
        {"query", [](Database& d) { d.query("SELECT :v"); }},
        {"failed execute", [](Database& d) { EXPECT_THROW(d.execute("SELECT :v"), DatabaseError); }},
        {"failed prepare", [](Database& d) { EXPECT_THROW(d.execute("INSERT :v"), DatabaseError); }},
        {"clearParameters", [](Database& d) { d.clearParameters(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        db.execute("DELETE FROM T");
        db.addIntegerParameter(":v", 1);
        c.use(db);
        db.execute("INSERT INTO T (v) VALUES (:v)");
        // The "execute" case has stored its own row with 1 before this, so the last row is the one
        // that counts.
        EXPECT_EQ(storedValues().last(), "NULL");
    }
}

TEST_F(DatabaseTest, TransactionStatementsKeepTheQueueForTheNextStatement) {
    db.addIntegerParameter(":v", 3);
    // The value queued before begin is still there for the INSERT, so callers may add parameters
    // first and open the transaction afterwards.
    db.begin("unit");
    db.execute("INSERT INTO T (v) VALUES (:v)");
    db.commit("unit");
    EXPECT_EQ(storedValues(), QStringList{"3"});
}

TEST_F(DatabaseTest, FailuresCarryTheOperationAndSqlitesMessage) {
    db.execute("CREATE TABLE Strict (x NOT NULL)");
    const struct {
        const char* sql;
        // Selects queryValue instead of execute. The two word a failure while running differently:
        // "Error executing SQL" against "Error executing SQL statement". The abs() case prepares
        // well and fails only when run, because the smallest 64-bit integer has no positive
        // counterpart.
        bool asQuery;
        const char* message;
    } cases[] = {
        {"SELECT 1", false, "Error executing SQL statement: the statement returns rows"},
        {"SELEC 1", false, "Could not prepare SQL statement: near \"SELEC\": syntax error"},
        {"SELECT * FROM Missing", true, "Could not prepare SQL statement: no such table: Missing"},
        {"  ", false, "Could not prepare SQL statement: no statement in \"  \""},
        {"INSERT INTO Strict (x) VALUES (NULL)", false,
         "Error executing SQL statement: NOT NULL constraint failed: Strict.x"},
        {"SELECT abs(-9223372036854775807 - 1)", true, "Error executing SQL: integer overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            if (c.asQuery)
                db.queryValue(c.sql);
            else
                db.execute(c.sql);
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(DatabaseTest, CursorReadsEveryColumnKindRowByRow) {
    db.execute("CREATE TABLE R (n, t, b)");
    // Beyond the 32-bit range, so a narrowing read or write would change it.
    db.addIntegerParameter(":n", -5000000000);
    db.addTextParameter(":t", "Straße 1\nBerlin");
    db.addBlobParameter(":b", QByteArray("%PDF\0x", 6));
    db.execute("INSERT INTO R VALUES (:n, :t, :b)");
    db.execute("INSERT INTO R VALUES (NULL, NULL, NULL)");

    QueryResult rows = db.query("SELECT n, t, b FROM R ORDER BY rowid");
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.columnInt64(0), -5000000000);
    EXPECT_EQ(rows.columnText(1), "Straße 1\nBerlin");
    EXPECT_EQ(rows.columnBlob(2), QByteArray("%PDF\0x", 6));
    EXPECT_FALSE(rows.isNull(0));
    rows.next();
    ASSERT_FALSE(rows.eof());
    for (int column = 0; column < 3; ++column) EXPECT_TRUE(rows.isNull(column));
    // NULL is read as a null QString, although a null QString is written as empty text; the round
    // trip is not symmetric.
    EXPECT_TRUE(rows.columnText(1).isNull());
    rows.next();
    EXPECT_TRUE(rows.eof());

    EXPECT_TRUE(db.query("SELECT * FROM R WHERE 0").eof());
}

TEST_F(DatabaseTest, QueryValueTakesTheFirstColumnOfTheFirstRowOrZero) {
    EXPECT_EQ(db.queryValue("SELECT * FROM (VALUES (7, 8), (9, 10))"), 7);
    // A query without rows gives 0 as well, so callers can't tell it from a stored 0.
    EXPECT_EQ(db.queryValue("SELECT v FROM T"), 0);
}

TEST_F(DatabaseTest, LastInsertIdAndChanges) {
    db.execute("INSERT INTO T (v) VALUES (1)");
    db.execute("INSERT INTO T (v) VALUES (2)");
    EXPECT_EQ(db.lastInsertId(), 2);
    db.execute("UPDATE T SET v = 0");
    // Both rows match the UPDATE, and both count.
    EXPECT_EQ(db.changes(), 2);
}

TEST_F(DatabaseTest, SavepointsCommitAndRollBackByName) {
    db.begin("outer");
    db.execute("INSERT INTO T (v) VALUES ('kept')");
    db.begin("inner");
    db.execute("INSERT INTO T (v) VALUES ('undone')");
    db.rollback("inner");
    // Rolling back to a savepoint undoes its changes but leaves it on SQLite's stack, so the
    // commit is still needed to release "inner" before "outer" is committed.
    db.commit("inner");
    db.commit("outer");
    EXPECT_EQ(storedValues(), QStringList{"'kept'"});

    db.begin();
    db.execute("INSERT INTO T (v) VALUES ('undone')");
    db.rollback();
    EXPECT_EQ(storedValues(), QStringList{"'kept'"});
}

TEST_F(DatabaseTest, BeginModeLocksOutOtherWriters) {
    Database other(path);
    // With the standard timeout the second writer would wait up to five minutes before failing.
    other.setBusyTimeout(0);
    // IMMEDIATE takes the write lock at once. A plain begin would wait for the first write and let
    // the other connection in.
    db.begin({}, "IMMEDIATE");
    try {
        other.execute("INSERT INTO T (v) VALUES (1)");
        ADD_FAILURE() << "a second writer got in";
    } catch (const DatabaseError& error) {
        EXPECT_STREQ(error.what(), "Error executing SQL statement: database is locked");
    }
    db.commit();
    other.execute("INSERT INTO T (v) VALUES (1)");
}

TEST_F(DatabaseTest, ClosedConnectionThrowsInsteadOfCrashing) {
    db.close();
    EXPECT_THROW(db.execute("SELECT 1"), DatabaseError);
    EXPECT_THROW(db.lastInsertId(), DatabaseError);
}

}  // namespace
