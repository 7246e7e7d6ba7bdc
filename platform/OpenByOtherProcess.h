#pragma once

#include <QByteArray>

namespace platform {

// True when a process other than this one has the file (an encoded path) open,
// as far as /proc shows it: an unprivileged caller sees only its own user's
// processes. The writer check falls back on this where the kernel grants no
// lease on the file.
bool openByOtherProcess(const QByteArray& path);

}  // namespace platform
