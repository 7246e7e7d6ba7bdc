#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts the program detached with the arguments, without a shell and without
// waiting for it. False when the path is not absolute, names no executable file
// or the program cannot be started.
bool startProgram(const QString& absolutePath, const QStringList& args);

}  // namespace platform
