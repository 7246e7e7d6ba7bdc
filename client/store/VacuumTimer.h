#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The main window's IncrementalVacuumingTimer: while it is on, main.db gives a
// step of its free pages back to the file system every 10 seconds, and the
// timer switches itself off once the free list is empty. Deleting mailings
// starts it again. Runs on the main thread.
class VacuumTimer : public QObject {
    Q_OBJECT
public:
    // busy tells when a splitting run is active: a tick then does nothing and
    // the timer stays on.
    VacuumTimer(QString databasePath, std::function<bool()> busy, QObject* parent = nullptr);

    void start() { timer.start(); }
    void stop() { timer.stop(); }
    bool isActive() const { return timer.isActive(); }
    // What the timer does on expiry, callable for tests.
    void tick();

private:
    QString databasePath;
    std::function<bool()> busy;
    QTimer timer;
};
