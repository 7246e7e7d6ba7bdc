#pragma once

#include "common/FolderLayout.h"
#include "platform/FolderWatch.h"
#include "platform/SettlingFiles.h"

#include <QObject>
#include <QTimer>

// The resident helper: watches the client spool folder and moves arriving
// print jobs into the intake folder, then starts the client with "-a"; starts
// printsmith on every change in the print-to-PDF folder.
class ResidentHelper : public QObject {
    Q_OBJECT

public:
    // settlingTime: how long a job whose writer cannot be seen must stay
    // unchanged before it is taken (see platform::SettlingFiles).
    ResidentHelper(const FolderLayout& layout, platform::SettlingFiles::Duration settlingTime,
                   QObject* parent = nullptr);

    // Creates the spool exchange folder (shared levels open to every user, the
    // user's own folder private), creates and watches the two spool folders and
    // schedules a first pass, so that jobs left from the time the helper was not
    // running are taken too. False after a notice when a folder cannot be
    // created or watched, or the user's spool folder belongs to someone else.
    bool start();

private:
    bool watchFolder(platform::FolderWatch& watch, const QString& folder, bool includeSubfolders);
    static void showFolderNotice(const QString& folder);
    void spoolChanged();
    // A spool folder deleted while the helper runs (a clean-up, a remounted
    // share) is made again and watched afresh, so that later jobs still
    // arrive. True when one had vanished.
    bool restoreVanishedFolders();
    void schedulePass(int delayMs);
    void runPass();
    void startProgram(const QString& name, const QStringList& args);

    const FolderLayout layout;
    platform::FolderWatch moveWatch;
    platform::FolderWatch printsmithWatch;
    QTimer passTimer;
    platform::SettlingFiles settling;
};
