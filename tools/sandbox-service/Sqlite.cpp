/*
 * Wraps SQLite's C interface so that destructors release the handles and failed calls surface as
 * SqliteError. A statement is prepared on a connection, has its named parameters bound, and is
 * then stepped; its columns hold values once step() has returned true. Transactions are ordinary
 * SQL sent through execute() on the same connection. Statements have to be destroyed before their
 * database, because sqlite3_close refuses to close a connection that still has unfinalized ones.
 */
#include "Sqlite.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* database, const char* sql) : database(database) {
    // When preparing fails, SQLite leaves the handle null, so throwing here leaks nothing although
    // the destructor does not run.
    check(sqlite3_prepare_v2(database, sql, -1, &statement, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement); }

int SqliteStatement::index(const char* name) const {
    const int position = sqlite3_bind_parameter_index(statement, name);
    // SQLite counts parameters from 1, so 0 means the SQL has no such name.
    if (position == 0) throw SqliteError(std::string("no parameter ") + name);
    return position;
}

void SqliteStatement::check(int result) const {
    if (result != SQLITE_OK) throw SqliteError(sqlite3_errmsg(database));
}

SqliteStatement& SqliteStatement::bindText(const char* name, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may refer to a
    // temporary.
    check(sqlite3_bind_text(statement, index(name), value.data(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(const char* name, std::string_view bytes) {
    check(sqlite3_bind_blob(statement, index(name), bytes.data(), int(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindInteger(const char* name, std::int64_t value) {
    check(sqlite3_bind_int64(statement, index(name), value));
    return *this;
}

SqliteStatement& SqliteStatement::bindReal(const char* name, double value) {
    check(sqlite3_bind_double(statement, index(name), value));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(const char* name) {
    check(sqlite3_bind_null(statement, index(name)));
    return *this;
}

bool SqliteStatement::step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw SqliteError(sqlite3_errmsg(database));
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement, column); }

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its length, since fetching may convert the value and change its
    // byte count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

SqliteDatabase::SqliteDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed.
        const std::string message = database ? sqlite3_errmsg(database) : "out of memory";
        sqlite3_close(database);
        throw SqliteError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(database, 10000);
    execute("PRAGMA journal_mode=WAL");
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(database); }

void SqliteDatabase::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(database);
        sqlite3_free(message);
        throw SqliteError(text);
    }
}

int SqliteDatabase::changes() const { return sqlite3_changes(database); }

std::int64_t SqliteDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(database); }

SqliteTransaction::~SqliteTransaction() {
    if (!done) {
        try {
            database.execute("ROLLBACK");
        } catch (const SqliteError&) {
            // Nothing more to undo: SQLite already rolled back on the failure.
        }
    }
}

void SqliteTransaction::commit() {
    database.execute("COMMIT");
    // Set after COMMIT succeeded; if that throws, the destructor still attempts the rollback.
    done = true;
}
