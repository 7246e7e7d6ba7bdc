#pragma once

#include <QString>

namespace platform {

// Hands a second start's message to the running instance whose main window has
// this caption and waits until that instance has handled it. timeoutMs bounds
// the whole exchange; a negative value waits without limit. False when no
// instance listens (at once), when the time runs out or when the connection
// breaks before the instance has answered.
bool forwardToRunningInstance(const QString& caption, const QString& message, int timeoutMs);

}  // namespace platform
