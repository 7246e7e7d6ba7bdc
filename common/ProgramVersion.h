#pragma once

// The version of the programs, set by the build from the project's version:
// shown to the user, answered by --version, sent to the service and compared
// with the versions the service offers. Constants without run-time
// initialisation, so other constants may be built from them.
namespace program {

extern const char versionText[];  // "3.0.8w"
extern const int versionNumber;   // 30008: major * 10000 + minor * 100 + patch

}  // namespace program
