#pragma once

#include <sys/types.h>
#include <string>

// The account of the user who submitted a job: the owner of the job file.
struct SpoolUser {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;

    // Throws BackendError (cancel the job) when no account has this name.
    static SpoolUser lookUp(const std::string& name);

    // Gives up root for good: from here on the process has this user's ids and
    // groups, so everything it creates belongs to the user and it can reach no
    // file the user could not. Throws BackendError (stop the queue) when the
    // ids cannot be changed, for example because the backend does not run as
    // root.
    void become() const;
};
