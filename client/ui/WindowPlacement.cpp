#include "client/ui/WindowPlacement.h"

#include <cmath>
#include <cstdlib>

Placement placeMainWindow(const StoredPosition& stored, const QRect& workArea, const QRect& desktop,
                          const QSize& screen) {
    int width = stored.width.value_or(workArea.width());
    int height = stored.height.value_or(workArea.height());
    int left = stored.left.value_or(workArea.left());
    int top = stored.top.value_or(workArea.top());

    if (desktop.width() < width) width = desktop.width();
    if (desktop.height() < height) height = desktop.height();

    if (left < desktop.left() - 0.8 * width || std::abs(desktop.left()) + left + 0.2 * width > desktop.width()) {
        if (workArea.width() < width) width = workArea.width();
        left = (screen.width() - width) / 2;
    }
    if (top < desktop.top() || std::abs(desktop.top()) + top + 0.2 * height > desktop.height()) {
        if (workArea.height() < height) height = workArea.height();
        top = (screen.height() - height) / 2;
    }

    Placement placement;
    const bool fullWidth = width == workArea.width() || width == desktop.width();
    const bool fullHeight = height == workArea.height() || height == desktop.height();
    if (fullWidth && fullHeight) {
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
