#pragma once

#include <string>
#include <string_view>

// Where a queue's jobs go, as its device URI says:
//
//   velmora:/client?provider=<provider id>[&root=<spool root>]
//   velmora:/printsmith?provider=<provider id>[&root=<spool root>]
//
// CUPS passes no user environment to a backend, so the URI carries what the
// programs learn from theirs. Values may be percent-encoded. Without "root" the
// spool root is /var/spool/velmora-spool, the machine-wide root the programs
// use when it exists and every user may write to it (the install script makes
// it so).
struct DeviceUri {
    std::string providerId;
    std::string spoolRoot;     // absolute, without trailing separator
    std::string targetFolder;  // below the user's spool folder: "client/ps" or "printsmith"

    // Throws BackendError (stop the queue: a setup fault) for a URI of another
    // form, an unknown target, a missing or unsafe provider id (empty, ".",
    // "..", or with "/" or control characters) or a relative root.
    static DeviceUri parse(std::string_view uri);
};
