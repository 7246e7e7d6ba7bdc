#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// A timer that beats every 20 ms on the thread's event loop and keeps the
// longest gap between two beats: how long the loop was kept from answering.
class EventLoopHeartbeat {
public:
    EventLoopHeartbeat() {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, clock.elapsed() - lastBeat);
            lastBeat = clock.elapsed();
        });
        timer.start(20);
    }
    // Milliseconds since the heartbeat began.
    qint64 elapsed() const { return clock.elapsed(); }
    qint64 longestGap() const { return longest; }
    void stop() { timer.stop(); }

private:
    QElapsedTimer clock;
    QTimer timer;
    qint64 lastBeat = 0;
    qint64 longest = 0;
};
