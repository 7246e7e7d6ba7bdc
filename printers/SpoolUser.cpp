/*
 * Turns a job's user name into an account and switches the whole process to it, using the ids
 * lookUp found.
 */
#include "printers/SpoolUser.h"

#include "printers/BackendError.h"

#include <cups/backend.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

SpoolUser SpoolUser::lookUp(const std::string& name) {
    // getpwnam returns static storage that a later call may overwrite, so the fields are copied
    // out at once.
    const passwd* account = ::getpwnam(name.c_str());
    if (!account) throw BackendError(CUPS_BACKEND_CANCEL, "No user account \"" + name + "\" for this job");
    return {account->pw_name, account->pw_uid, account->pw_gid};
}

void SpoolUser::become() const {
    // Groups first: setgroups and setgid need root, which setuid gives up.
    if (::initgroups(name.c_str(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        throw BackendError(CUPS_BACKEND_STOP,
                           "Cannot act as user \"" + name + "\": the backend must run as root (mode 0700, owner root)");
}
