/*
 * Adds the adjustable offset to the system clock, and turns a time into a calendar date in the
 * machine's time zone.
 */
#include "ServiceClock.h"

#include <ctime>

std::int64_t ServiceClock::now() const { return std::int64_t(std::time(nullptr)) + offset.load(); }

std::string ServiceClock::localDate(std::int64_t secondsSinceEpoch) {
    const std::time_t time = std::time_t(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}
