#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#ifndef VELMORA_FUZZ_REPLAY
#include <sanitizer/common_interface_defs.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// What the fuzz programs share: the input as the bytes a file or an answer
// would hold, a scratch folder below the temporary folder, and the check whose
// failure libFuzzer records as a crash (the input is kept as a finding).

inline QByteArray fuzzBytes(const uint8_t* data, size_t size) {
    // A copy, as every reader in the client gets its bytes in a QByteArray of its own.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of the process's own below QDir::tempPath(), with a trailing
// separator; removed when the process ends normally.
inline QString scratchFolder() {
    static QTemporaryDir folder;
    return folder.path() + u'/';
}

// Ends the run as a finding when a property the production code promises does not hold.
inline void expect(bool holds, const char* property) {
    if (holds) return;
    const std::string report = "fuzz check failed: " + std::string(property);
#ifdef VELMORA_FUZZ_REPLAY
    // The replay of kept inputs runs without the sanitizers: its test output is enough.
    std::fprintf(stderr, "%s\n", report.c_str());
#else
    // Written where the sanitizers write their reports, which libFuzzer keeps
    // open also when the program's own output is closed (-close_fd_mask).
    __sanitizer_report_error_summary(report.c_str());
#endif
    std::abort();
}
