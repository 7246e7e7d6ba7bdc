#pragma once

#include <QString>

// Pages of free space returned to the file system in one step: 10 MB of 4096-byte pages.
inline constexpr int vacuumStepPages = 2560;

// One step of shrinking main.db, on a connection of its own: moves up to
// vacuumStepPages pages of the free list to the end of the file and cuts them
// off. True when the timer should tick again: free pages were there, also when
// returning them failed. False when the free list was empty or the database
// could not be opened. Errors go to the error log.
bool incrementalVacuumStep(const QString& databasePath);
