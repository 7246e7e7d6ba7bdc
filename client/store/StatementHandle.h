#pragma once

#include <sqlite3.h>

#include <memory>

// Owns one prepared SQLite statement and finalizes it when released.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
