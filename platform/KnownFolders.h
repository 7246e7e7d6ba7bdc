#pragma once

#include <QString>

// The per-user and machine-wide folders the programs build their layout on.
// Each root comes without a trailing separator; environment overrides let tests
// and side-by-side installations point them elsewhere.
namespace platform {

// $VELMORA_APPDATA_ROOT, else $XDG_DATA_HOME, else ~/.local/share.
QString roamingAppDataRoot();

// $VELMORA_COMMON_APPDATA_ROOT, else /var/spool/velmora-spool when it exists and
// is writable, else ~/.local/state.
QString commonAppDataRoot();

// The login name of the current user; "Unknown" when it cannot be determined.
QString userName();

// The folder of the running program with a trailing separator.
QString programFolder();

}  // namespace platform
