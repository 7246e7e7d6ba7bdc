/*
 * Pairs a message with an exit code for the scheduler; fromErrno derives both from errno, counting
 * a file over the size limit as full.
 */
#include "printers/BackendError.h"

#include <cups/backend.h>

#include <cerrno>
#include <cstring>

BackendError::BackendError(int exitCode, const std::string& message)
    : std::runtime_error(message), exitCode(exitCode) {}

BackendError BackendError::fromErrno(const std::string& what, int error) {
    const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    return BackendError(full ? CUPS_BACKEND_RETRY : CUPS_BACKEND_CANCEL, what + ": " + std::strerror(error));
}
