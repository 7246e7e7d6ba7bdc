#pragma once

#include "printers/UniqueFd.h"

#include <functional>
#include <string>

// A job file while it is being written: a hidden name in its folder (".….part",
// which no reader of the spool folders takes for a job). Unless it is
// completed, the file is removed again when the object ends, and also when CUPS
// cancels the job by sending SIGTERM, so a job never stays half-written.
// One PartFile at a time per process.
class PartFile {
public:
    // Creates the file (mode 0600) in folder; throws BackendError.
    PartFile(int folder, const std::string& folderPath, std::string name);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    int fd() const { return file.get(); }

    // Flushes the content to the disk, closes the file and gives it the first
    // free name of nameFor(0), nameFor(1), … (up to 1000 tries), never
    // replacing a file. Returns that name; throws BackendError when flushing,
    // closing or renaming fails or no name is free.
    std::string complete(const std::function<std::string(unsigned attempt)>& nameFor);

private:
    int folder;
    std::string folderPath;
    std::string name;
    UniqueFd file;
    bool completed = false;
};
