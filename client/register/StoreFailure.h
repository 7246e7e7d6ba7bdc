#pragma once

#include "client/base/Outcome.h"
#include "client/store/DatabaseError.h"

#include <QString>

#include <functional>

// The border between the register's commands and the store. A command whose
// writes main.db refuses (another program holds the file past the busy
// time-out, the disk is full) has written nothing: its transaction rolled
// back. The store's message goes to the error log; the user reads one fixed
// text, and the program goes on.

// The text the user reads.
QString unsavedChangeMessage();

// Logs the error and returns the failure with unsavedChangeMessage().
Outcome unsavedChange(const DatabaseError& error);

// Runs the store work of a command: done, or unsavedChange() of its DatabaseError.
Outcome storeChange(const std::function<void()>& work);

// Runs a command whose result carries an Outcome `stored`: its result, or on a
// DatabaseError an empty result (nothing written) with stored = unsavedChange().
template <typename Command>
auto guardedCommand(const Command& command) -> decltype(command()) {
    try {
        return command();
    } catch (const DatabaseError& error) {
        decltype(command()) failed;
        failed.stored = unsavedChange(error);
        return failed;
    }
}
