/*
 * Computes window rectangles from stored values, defaults and the sizes of the desktop, work area
 * and screen, without touching a window itself. Stored values are read first, gaps are filled from
 * the defaults, and the result is then checked for being off screen. The main window goes through
 * the same steps and additionally gets a smaller restore size when it would fill the screen.
 */
#include "client/ui/WindowPlacement.h"

#include "common/ProfileFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::optional<int> storedInt(const QString& settingsFile, const QString& key) {
    bool ok = false;
    const int number = profile::readString(settingsFile, "position", key).trimmed().toInt(&ok);
    // An empty result keeps a missing or unreadable number apart from a stored 0, which is a valid
    // position.
    return ok ? std::optional<int>(number) : std::nullopt;
}

QRect keepOnDesktop(QRect window, const QRect& workArea, const QRect& desktop, const QSize& screen) {
    int width = std::min(window.width(), desktop.width());
    int height = std::min(window.height(), desktop.height());
    int left = window.left();
    int top = window.top();
    // Up to 80 percent of the width may hang over either side. On a desktop from 0 to 1920, a
    // window 1000 wide is centred again when left is below -800 or above 1720.
    if (left < desktop.left() - 0.8 * width || std::abs(desktop.left()) + left + 0.2 * width > desktop.width()) {
        if (workArea.width() < width) width = workArea.width();
        left = (screen.width() - width) / 2;
    }
    // Stricter than the horizontal test: a single pixel above the top edge is enough, while at the
    // bottom a fifth of the height must remain visible.
    if (top < desktop.top() || std::abs(desktop.top()) + top + 0.2 * height > desktop.height()) {
        if (workArea.height() < height) height = workArea.height();
        top = (screen.height() - height) / 2;
    }
    return QRect(left, top, width, height);
}

}  // namespace

StoredPosition readStoredPosition(const QString& settingsFile, const QString& keyPrefix) {
    return {storedInt(settingsFile, keyPrefix + "width"), storedInt(settingsFile, keyPrefix + "height"),
            storedInt(settingsFile, keyPrefix + "left"), storedInt(settingsFile, keyPrefix + "top")};
}

QRect placeWindow(const StoredPosition& stored, const QRect& defaults, const QRect& workArea, const QRect& desktop,
                  const QSize& screen) {
    const QRect window(stored.left.value_or(defaults.left()), stored.top.value_or(defaults.top()),
                       stored.width.value_or(defaults.width()), stored.height.value_or(defaults.height()));
    return keepOnDesktop(window, workArea, desktop, screen);
}

QRect pulledOntoWorkArea(const QRect& window, const QRect& workArea) {
    const int width = std::min(window.width(), workArea.width());
    const int height = std::min(window.height(), workArea.height());
    // std::clamp needs a lower bound no greater than the upper one; limiting width and height to
    // the work area first guarantees that.
    const int left = std::clamp(window.left(), workArea.left(), workArea.left() + workArea.width() - width);
    const int top = std::clamp(window.top(), workArea.top(), workArea.top() + workArea.height() - height);
    return QRect(left, top, width, height);
}

Placement placeMainWindow(const StoredPosition& stored, const QRect& workArea, const QRect& desktop,
                          const QSize& screen) {
    // The work area serves as the defaults, so with nothing stored the window comes out full size
    // and normally starts maximized.
    const QRect window = placeWindow(stored, workArea, workArea, desktop, screen);
    int width = window.width();
    int height = window.height();
    int left = window.left();
    int top = window.top();

    Placement placement;
    const bool fullWidth = width == workArea.width() || width == desktop.width();
    const bool fullHeight = height == workArea.height() || height == desktop.height();
    if (fullWidth && fullHeight) {
        // For a work area of 1920 x 1040 the width becomes 1820, the height 986 (from 985.83),
        // left 50 and top 27.
        width -= 100;
        // Rounded half to even.
        height = int(std::nearbyint(workArea.height() / (double(workArea.width()) / width)));
        top = (workArea.height() - height) / 2;
        left = (workArea.width() - width) / 2;
        placement.startMaximized = true;
    }
    placement.geometry = QRect(left, top, width, height);
    return placement;
}
