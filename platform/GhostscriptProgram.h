#pragma once

#include <QString>

namespace platform {

// The Ghostscript console program: gs/bin/gs below the program folder (with
// trailing separator) when the installation brings one, else the system's
// /usr/bin/gs. Always an absolute path, so that no search path decides which
// program runs.
QString ghostscriptProgram(const QString& programFolder);

}  // namespace platform
