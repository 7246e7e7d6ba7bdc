#pragma once

#include "client/store/MigrationProgress.h"

class ProgressDialog;
class QWidget;

// Shows the migration of an old database file in the progress dialog while the
// main window is disabled.
class WindowMigrationProgress : public MigrationProgress {
public:
    WindowMigrationProgress(QWidget& window, ProgressDialog& dialog) : window(window), dialog(dialog) {}
    void begin(const QString& text) override;
    void setValue(int percent) override;
    void setText(const QString& text) override;
    void end() override;

private:
    QWidget& window;
    ProgressDialog& dialog;
};
