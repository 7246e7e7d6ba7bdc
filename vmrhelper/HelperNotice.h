#pragma once

#include <QString>

// A notice for the user. The helper has no window and runs in the background
// of the session, possibly before a display is there, so a notice goes to
// standard error (the session's log) and to vmrhelper.log. The user meets the
// same folder problems as message boxes when the client starts.
void showNotice(const QString& text);
