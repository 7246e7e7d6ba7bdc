#pragma once

#include <QString>

// Gives every window of the program the Velmora icon: the sizes the build drew
// into the program folder's media/ (velmora_<size>.png). Missing files leave
// the desktop's default icon.
void useApplicationIcon(const QString& programFolder);
