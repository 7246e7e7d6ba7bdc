#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The service's current time: the system clock moved forward by an offset
// that a control request sets, so a test can let the cancellation period pass
// without waiting for it. Safe to use from every thread.
class ServiceClock {
public:
    // Seconds since 1970-01-01 UTC.
    std::int64_t now() const;
    void advance(std::int64_t seconds) { offset += seconds; }

    // The local date of a time as yyyy-mm-dd.
    static std::string localDate(std::int64_t secondsSinceEpoch);

private:
    std::atomic<std::int64_t> offset{0};
};
