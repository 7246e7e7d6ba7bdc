#include "client/ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    StoredPosition stored;
    QRect workArea, desktop;
    QSize screen;
    QRect expected;
    bool maximized;
};

// One 1920 × 1080 screen with a 40-pixel task bar at the bottom, unless a case says otherwise.
const QRect work(0, 0, 1920, 1040);
const QRect desk(0, 0, 1920, 1080);
const QSize scr(1920, 1080);

TEST(WindowPlacement, Screens) {
    const PlacementCase cases[] = {
        // No stored position: maximized, restore size 100 narrower with the work area's aspect ratio.
        {"first start", {}, work, desk, scr, QRect(50, 27, 1820, 986), true},
        // Closed maximized: the work-area size was stored, so the next start is maximized again.
        {"stored maximized", {1920, 1040, 0, 0}, work, desk, scr, QRect(50, 27, 1820, 986), true},
        {"ordinary window", {1200, 800, 100, 50}, work, desk, scr, QRect(100, 50, 1200, 800), false},
        // Stored on a second monitor to the right that is no longer attached.
        {"detached monitor right", {1200, 800, 2500, 100}, work, desk, scr, QRect(360, 100, 1200, 800), false},
        // Stored far left of the desktop.
        {"far left", {1000, 700, -900, 100}, work, desk, scr, QRect(460, 100, 1000, 700), false},
        // Above the desktop and too low at the bottom.
        {"above", {1000, 700, 10, -5}, work, desk, scr, QRect(10, 190, 1000, 700), false},
        {"below", {1000, 700, 10, 950}, work, desk, scr, QRect(10, 190, 1000, 700), false},
        // Larger than the desktop: clipped to the desktop, which counts as full size.
        {"oversized", {2500, 1500, 0, 0}, work, desk, scr, QRect(50, 27, 1820, 986), true},
        // Two monitors side by side: a window on the right one stays there.
        {"second monitor",
         {1200, 800, 2100, 100},
         work,
         QRect(0, 0, 3840, 1080),
         scr,
         QRect(2100, 100, 1200, 800),
         false},
    };
    for (const PlacementCase& c : cases) {
        const Placement p = placeMainWindow(c.stored, c.workArea, c.desktop, c.screen);
        EXPECT_EQ(p.geometry, c.expected) << c.name;
        EXPECT_EQ(p.startMaximized, c.maximized) << c.name;
    }
}

// A window with defaults, such as the preview: missing stored values come
// from the defaults; a place off all screens becomes a centred window of at
// most the work area's size.
TEST(WindowPlacement, WindowWithDefaults) {
    const QRect defaults(700, 60, 1200, 990);
    const struct {
        const char* name;
        StoredPosition stored;
        QRect expected;
    } cases[] = {
        {"nothing stored", {}, defaults},
        {"only the width stored", {900, {}, {}, {}}, QRect(700, 60, 900, 990)},
        {"stored on screen", {600, 400, 50, 70}, QRect(50, 70, 600, 400)},
        {"off all screens", {2000, 1100, 5000, 3000}, QRect(0, 20, 1920, 1040)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeWindow(c.stored, defaults, work, desk, scr), c.expected) << c.name;
    }
}

// A place partly off the work area (a preview once dragged 290 pixels past
// its right edge) is pulled back whole; one inside stays where it is.
TEST(WindowPlacement, PulledOntoTheWorkArea) {
    const struct {
        const char* name;
        QRect window;
        QRect expected;
    } cases[] = {
        {"inside", QRect(100, 50, 1000, 626), QRect(100, 50, 1000, 626)},
        {"past the right edge", QRect(1210, 50, 1000, 626), QRect(920, 50, 1000, 626)},
        {"above and left", QRect(-300, -20, 1000, 626), QRect(0, 0, 1000, 626)},
        {"below the task bar", QRect(100, 700, 1000, 626), QRect(100, 414, 1000, 626)},
        {"larger than the work area", QRect(-10, -10, 2500, 1200), QRect(0, 0, 1920, 1040)},
    };
    for (const auto& c : cases) EXPECT_EQ(pulledOntoWorkArea(c.window, work), c.expected) << c.name;
}

}  // namespace
