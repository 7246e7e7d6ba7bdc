#pragma once

#include <QRect>
#include <QString>

#include <optional>

// The main window's position as stored in [position]; missing keys are empty.
struct StoredPosition {
    std::optional<int> width, height, left, top;
};

// The window's place as stored in [position] of the settings file under the
// keys <prefix>width, <prefix>height, <prefix>left and <prefix>top; a missing
// or non-numeric value stays empty.
StoredPosition readStoredPosition(const QString& settingsFile, const QString& keyPrefix);

// The window moved the least so that it lies wholly in the work area (made no
// larger than it): a window of its own, such as the preview, is never left
// partly off screen where its title bar or buttons cannot be reached.
QRect pulledOntoWorkArea(const QRect& window, const QRect& workArea);

struct Placement {
    QRect geometry;
    bool startMaximized = false;
};

// Where a window opens: the stored position, each missing value taken from the
// defaults. It is made no larger than the desktop; when it lies off screen
// horizontally (or vertically), it is made no wider (higher) than the work
// area and centred on the screen in that direction.
QRect placeWindow(const StoredPosition& stored, const QRect& defaults, const QRect& workArea, const QRect& desktop,
                  const QSize& screen);

// Where the main window opens: the stored position, pulled back onto the
// desktop when it lies off screen; a window as large as the work area or the
// desktop opens maximized with a restore size 100 pixels narrower and of the
// work area's aspect ratio.
Placement placeMainWindow(const StoredPosition& stored, const QRect& workArea, const QRect& desktop,
                          const QSize& screen);
