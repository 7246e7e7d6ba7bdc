#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Runs a program (absolute path, argument list, no shell) without a window and
// waits for it to end, without a time limit. Returns its exit code; -1 when it
// cannot be started or does not end normally (a crash).
int runAndWait(const QString& program, const QStringList& args);

}  // namespace platform
