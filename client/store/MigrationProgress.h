#pragma once

#include <QString>

// What the schema migration shows while it copies old mailings. The store never
// touches a window: the caller implements this on the main window.
class MigrationProgress {
public:
    virtual ~MigrationProgress() = default;

    // Disable the main window and show the progress display (empty caption,
    // gauge 0 of 100, this text) without activating it; let pending events run.
    virtual void begin(const QString& text) = 0;
    // Gauge position out of 100.
    virtual void setValue(int percent) = 0;
    virtual void setText(const QString& text) = 0;
    // Hide the progress display and enable the main window again. Also called
    // when the migration fails after begin, so it must not throw.
    virtual void end() = 0;
};
