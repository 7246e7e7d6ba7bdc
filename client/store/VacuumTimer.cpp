/*
 * Runs one vacuum step per tick, skipping ticks while busy; an empty busy function counts as idle.
 */
#include "client/store/VacuumTimer.h"

#include "client/store/IncrementalVacuum.h"

VacuumTimer::VacuumTimer(QString databasePath, std::function<bool()> busy, QObject* parent)
    : QObject(parent), databasePath(std::move(databasePath)), busy(std::move(busy)) {
    timer.setObjectName("IncrementalVacuumingTimer");
    timer.setInterval(10000);
    connect(&timer, &QTimer::timeout, this, &VacuumTimer::tick);
}

void VacuumTimer::tick() {
    if (busy && busy()) return;
    // Stopped first, so the next interval starts only after a step that reports more to do.
    timer.stop();
    if (incrementalVacuumStep(databasePath)) timer.start();
}
