/*
 * Formats a UTC time and a wrapped sequence as fixed-width digits: 2026-12-14 17:41:21 with 1001
 * gives 261214174121001.
 */
#include "printers/JobPrefix.h"

#include <cstdio>

std::string jobPrefix(std::time_t time, unsigned sequence) {
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%02d%02d%02d%02d%02d%02d%03u", utc.tm_year % 100, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, sequence % 1000);
    return prefix;
}
