#pragma once

#include <QString>

// Draws the media files of the program folder into the folder (made when
// missing), replacing older ones: the one-page A4 PDF overlays that the
// preview draws over or under letter pages, the envelope pictures of the
// envelope view, and the application icon (velmora.svg, velmora_<size>.png).
// Throws std::runtime_error naming the file that cannot be written.
void writeMediaFiles(const QString& folder);
