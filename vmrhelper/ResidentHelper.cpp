#include "vmrhelper/ResidentHelper.h"

#include "platform/StartProgram.h"
#include "vmrhelper/HelperLog.h"
#include "vmrhelper/HelperNotice.h"
#include "vmrhelper/IntakeFolders.h"
#include "vmrhelper/SpoolPass.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A printer creates its job file and writes it in one go: a short pause lets a
// burst of changes end before the folder is searched.
constexpr int settleMs = 500;

// A job skipped because it may still be being written causes no further
// change in the folder when its writer closes it, so the folder is searched
// again after this time while such a job waits; sooner when the settling time
// is shorter, at least twice within it.
constexpr int waitingRetryMs = 1000;
constexpr int shortestRetryMs = 50;

}  // namespace

ResidentHelper::ResidentHelper(const FolderLayout& layout, platform::SettlingFiles::Duration settlingTime,
                               QObject* parent)
    : QObject(parent), layout(layout), settling(settlingTime) {
    passTimer.setSingleShot(true);
    connect(&passTimer, &QTimer::timeout, this, &ResidentHelper::runPass);
    connect(&moveWatch, &platform::FolderWatch::changed, this, &ResidentHelper::spoolChanged);
    connect(&printsmithWatch, &platform::FolderWatch::changed, this, [this] {
        if (!restoreVanishedFolders()) startProgram(QStringLiteral("printsmith"), {});
    });
}

bool ResidentHelper::start() {
    const QString clientFolder = clientSpoolFolder(layout);
    HelperLog::write(QStringLiteral("CommonAppData directory is \"%1\"").arg(clientFolder));
    if (const QString failed = layout.createSpoolFolder(); !failed.isEmpty()) {
        HelperLog::write(
            QStringLiteral("The spool folder \"%1\" cannot be created or belongs to another user").arg(failed));
        showFolderNotice(clientFolder);
        return false;
    }
    if (!watchFolder(moveWatch, clientFolder, true)) return false;
    const QString printsmithFolder = layout.spoolFolder + QStringLiteral("printsmith/");
    HelperLog::write(QStringLiteral("Printsmith directory is \"%1\"").arg(printsmithFolder));
    if (!watchFolder(printsmithWatch, printsmithFolder, false)) return false;
    schedulePass(settleMs);
    return true;
}

bool ResidentHelper::watchFolder(platform::FolderWatch& watch, const QString& folder, bool includeSubfolders) {
    watch.setFolder(folder, includeSubfolders);
    if (QDir().mkpath(folder) && watch.setActive(true)) return true;
    showFolderNotice(folder);
    return false;
}

void ResidentHelper::showFolderNotice(const QString& folder) {
    showNotice(QStringLiteral("Bei dem Versuch den Ordner \"%1\" und alle dessen Elternordner anzulegen ist ein "
                              "Fehler aufgetreten.")
                   .arg(folder));
}

void ResidentHelper::spoolChanged() {
    HelperLog::write(QStringLiteral("## Move-notify-Callback wurde ausgelöst"));
    restoreVanishedFolders();
    schedulePass(settleMs);
}

bool ResidentHelper::restoreVanishedFolders() {
    const QString clientFolder = clientSpoolFolder(layout);
    const QString printsmithFolder = layout.spoolFolder + QStringLiteral("printsmith/");
    if (QFileInfo(clientFolder).isDir() && QFileInfo(printsmithFolder).isDir()) return false;
    HelperLog::write(QStringLiteral("The spool folder \"%1\" vanished and is made again").arg(layout.spoolFolder));
    if (const QString failed = layout.createSpoolFolder(); !failed.isEmpty()) {
        HelperLog::write(
            QStringLiteral("The spool folder \"%1\" cannot be created or belongs to another user").arg(failed));
        return true;
    }
    watchFolder(moveWatch, clientFolder, true);
    watchFolder(printsmithWatch, printsmithFolder, false);
    return true;
}

// An earlier pass stays scheduled: a steady stream of changes must not put it off for ever.
void ResidentHelper::schedulePass(int delayMs) {
    if (!passTimer.isActive() || passTimer.remainingTime() > delayMs) passTimer.start(delayMs);
}

void ResidentHelper::runPass() {
    if (!prepareIntakeFolders(layout)) {
        HelperLog::write(QStringLiteral("AppData folder could not be set"));
        return;
    }
    HelperLog::write(QStringLiteral("AppData folder successfully set"));
    HelperLog::write(QStringLiteral("Searching for files"));
    const SpoolPassResult result = moveWaitingJobs(layout, settling);
    if (!result.moved.isEmpty()) {
        HelperLog::write(QStringLiteral("Executing velmora"));
        startProgram(QStringLiteral("velmora"), {QStringLiteral("-a")});
    }
    if (result.jobsWaiting) schedulePass(std::clamp(int(settling.time().count() / 2), shortestRetryMs, waitingRetryMs));
}

// A program that cannot be started is not reported.
void ResidentHelper::startProgram(const QString& name, const QStringList& args) {
    platform::startProgram(layout.programFolder + name, args);
}
