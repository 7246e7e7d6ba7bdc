#pragma once

#include <stdexcept>
#include <string>

// A job the backend cannot deliver: the message goes to the CUPS error log and
// the exit code (a CUPS_BACKEND_* value) tells the scheduler what to do next.
class BackendError : public std::runtime_error {
public:
    BackendError(int exitCode, const std::string& message);

    // A failed system call on `what`: a full disk or quota asks the scheduler
    // to retry the job later (space may come free), anything else cancels it.
    static BackendError fromErrno(const std::string& what, int error);

    const int exitCode;
};
