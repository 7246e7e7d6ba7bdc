/*
 * Turns SQLite's stepping into a cursor: the constructor already takes the first step, so eof is
 * settled before the caller reads a column.
 */
#include "client/store/QueryResult.h"

#include "client/store/DatabaseError.h"

#include <sqlite3.h>

void StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }

QueryResult::QueryResult(StatementHandle prepared) : statement(std::move(prepared)) { next(); }

void QueryResult::next() {
    const int result = sqlite3_step(statement.get());
    if (result == SQLITE_ROW) return;
    // Set before the throw as well, so a cursor whose step failed counts as finished.
    atEnd = true;
    if (result != SQLITE_DONE)
        throw DatabaseError(std::string("Error executing SQL: ") + sqlite3_errmsg(sqlite3_db_handle(statement.get())));
}

qint64 QueryResult::columnInt64(int column) const { return sqlite3_column_int64(statement.get(), column); }

QString QueryResult::columnText(int column) const {
    if (isNull(column)) return QString();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
    // The length is asked for after the text, because fetching the text may convert the value to
    // UTF-8 and change its byte count.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement.get(), column));
}

QByteArray QueryResult::columnBlob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement.get(), column));
    // For NULL or an empty blob SQLite gives a null pointer and length 0, which makes an empty
    // array.
    return QByteArray(data, sqlite3_column_bytes(statement.get(), column));
}

bool QueryResult::isNull(int column) const { return sqlite3_column_type(statement.get(), column) == SQLITE_NULL; }
