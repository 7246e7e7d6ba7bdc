#pragma once

#include <stdexcept>

// A failed operation of the database access layer. The text names the operation
// ("Could not prepare SQL statement", "Error executing SQL statement", "Error
// executing SQL", "Failed to open database") followed by SQLite's message.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main database file cannot be used at all: it is not a database, or another
// process holds it locked. The caller tells the user and ends the process.
class DatabaseUnavailable : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};
