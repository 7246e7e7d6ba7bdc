#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace platform {

// Runs a program (absolute path, argument list, no shell) without a window and
// waits for it to end, without a time limit, looking at its state every 50 ms.
// Returns its exit code; -1 when it cannot be started or does not end normally
// (a crash). When stop is given and becomes true, the program is killed at once
// and the result is -1. The program is killed too when the calling thread ends
// (also by a crash of the process).
int runAndWait(const QString& program, const QStringList& args, const std::atomic<bool>* stop = nullptr);

}  // namespace platform
