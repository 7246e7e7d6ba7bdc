/*
 * Drives the progress dialog through a migration and keeps the main window disabled from begin to
 * end, so each begin needs its end.
 */
#include "client/app/WindowMigrationProgress.h"

#include "client/ui/ProgressDialog.h"

#include <QApplication>

void WindowMigrationProgress::begin(const QString& text) {
    window.setEnabled(false);
    dialog.showProgress(100, text);
    // Gives the dialog a chance to be drawn before the caller goes on working.
    QApplication::processEvents();
}

void WindowMigrationProgress::setValue(int percent) { dialog.setProgress(percent); }

void WindowMigrationProgress::setText(const QString& text) { dialog.setProgressText(text); }

void WindowMigrationProgress::end() {
    dialog.hideProgress();
    window.setEnabled(true);
}
