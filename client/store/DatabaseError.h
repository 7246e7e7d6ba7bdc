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

// The main database file was written by a later version of the program, whose
// schema this one does not know: it is refused before anything is read or
// written. The text tells the user.
class DatabaseTooNew : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};
