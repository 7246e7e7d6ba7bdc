#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// Every failure of the SQLite layer, with SQLite's message.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Values reach it only as named parameters (":Name").
// Belongs to the thread of its connection.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bindText(const char* name, std::string_view value);
    SqliteStatement& bindBlob(const char* name, std::string_view bytes);
    SqliteStatement& bindInteger(const char* name, std::int64_t value);
    SqliteStatement& bindReal(const char* name, double value);
    SqliteStatement& bindNull(const char* name);

    // Runs to the next row: true while there is one, false when done.
    bool step();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;  // empty for NULL
    bool isNull(int column) const;

private:
    int index(const char* name) const;
    void check(int result) const;

    sqlite3* database;
    sqlite3_stmt* statement = nullptr;
};

// A connection to one database file, created when missing. Write-ahead
// logging lets readers (tests, the sqlite3 shell) look in while it runs.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without parameters (schema, transactions).
    void execute(const char* sql);
    SqliteStatement prepare(const char* sql) { return SqliteStatement(database, sql); }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    std::int64_t lastInsertId() const;

private:
    sqlite3* database = nullptr;
};

// A transaction that rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database) : database(database) { database.execute("BEGIN IMMEDIATE"); }
    ~SqliteTransaction();
    void commit();

private:
    SqliteDatabase& database;
    bool done = false;
};
