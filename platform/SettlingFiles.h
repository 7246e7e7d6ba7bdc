#pragma once

#include <QByteArray>
#include <QHash>

#include <sys/stat.h>
#include <chrono>

namespace platform {

// What a reader of jobs remembers between looks about files whose writer it
// cannot see: a printer or program of another user (root, lp) writes files on
// which this user gets no lease and whose processes /proc does not show. Such
// a file counts as finished only once it has looked the same (the same file,
// size, modification and change times) for the settling time, measured on the
// monotonic clock, so that a job still being written is not taken in half.
class SettlingFiles {
public:
    using Duration = std::chrono::milliseconds;

    // Long enough for a writer's pauses between pages, short enough for a user
    // waiting for the job to appear.
    static constexpr Duration defaultSettlingTime{10000};

    // The settling time VELMORA_SPOOL_SETTLING_MS sets in milliseconds (tests
    // use a short one); anything but a number keeps the default.
    static Duration configuredTime();

    explicit SettlingFiles(Duration settlingTime = defaultSettlingTime) : settlingTime(settlingTime) {}

    Duration time() const { return settlingTime; }

    // True when the file at path (an encoded path) has looked as `file` shows
    // it for the settling time. Otherwise remembers how it looks now; any
    // change starts the time again.
    bool hasSettled(const QByteArray& path, const struct stat& file);

    // Forgets the files hasSettled was not asked about since the last call, so
    // only jobs still waiting are remembered. Called at the end of each pass.
    void forgetOthers();

private:
    struct Look {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        timespec changed;

        bool operator==(const Look& other) const;
    };
    struct Entry {
        Look look;
        std::chrono::steady_clock::time_point since;
        bool asked;
    };

    Duration settlingTime;
    QHash<QByteArray, Entry> entries;
};

}  // namespace platform
