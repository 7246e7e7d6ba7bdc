#pragma once

#include <memory>

struct sqlite3_stmt;

// Owns one prepared SQLite statement and finalizes it when released.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
