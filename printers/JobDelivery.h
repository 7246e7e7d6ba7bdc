#pragma once

#include <string>

struct DeviceUri;

// One print job as CUPS hands it to the backend.
struct PrintJob {
    unsigned id = 0;
    std::string user;   // who submitted it
    std::string title;  // as the application named it; anything at all
    int input = 0;      // the print data: the job's file or standard input
};

// Writes the job into the submitting user's spool folder of the device URI, as
// <15-character prefix><title made safe>.ps, owned by the user. The content
// appears under that name only when it is complete. Must run as root; gives
// root up for good once the user's folder is open. Returns the file's path;
// throws BackendError (nothing of the job is left behind then).
std::string deliverJob(const DeviceUri& uri, const PrintJob& job);
