#pragma once

#include <QString>

// A notice for the user. The helper has no window and runs in the background
// of the session, possibly before a display is there: a notice is shown as a
// desktop notification (the freedesktop notification service on the session
// bus) where one answers, and always written to standard error (the session's
// log) and to vmrhelper.log.
void showNotice(const QString& text);
