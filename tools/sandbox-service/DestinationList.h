#pragma once

#include <optional>
#include <string>

// The country list the service hands out: destlist.csv in the data folder,
// one country name per line in UTF-8. Whoever runs the sandbox may replace
// the file at any time; its digest is taken anew for every answer.
class DestinationList {
public:
    explicit DestinationList(std::string path) : path(std::move(path)) {}

    // Writes a short default list when there is no file yet.
    void createWhenMissing() const;
    // The file's bytes; nothing when it cannot be read.
    std::optional<std::string> bytes() const;
    // The MD5 of the file in lower-case hex; empty when it cannot be read.
    std::string md5() const;

private:
    std::string path;
};
