#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>

namespace platform {

// How a program run ended.
struct ProgramEnd {
    int exitCode = -1;      // -1 when it could not be started, did not end normally (a crash) or was killed
    bool timedOut = false;  // it ran past its time limit and was killed
};

// Runs a program (absolute path, argument list, no shell) without a window and
// waits for it to end, looking at its state every 50 ms. The program runs in a
// process group of its own: when stop is given and becomes true, or when the
// program runs longer than timeLimit, the whole group (the program and every
// program it started) is killed at once and the exit code is -1. The program
// is killed too when the calling thread ends (also by a crash of the process).
ProgramEnd runWithTimeLimit(const QString& program, const QStringList& args, std::chrono::milliseconds timeLimit,
                            const std::atomic<bool>* stop = nullptr);

// The same without a time limit; returns the exit code.
int runAndWait(const QString& program, const QStringList& args, const std::atomic<bool>* stop = nullptr);

}  // namespace platform
