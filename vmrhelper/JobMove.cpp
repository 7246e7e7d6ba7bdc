#include "vmrhelper/JobMove.h"

#include "vmrhelper/DurableCopy.h"
#include "vmrhelper/FreeNamePlacement.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

const QString stagingSuffix = QStringLiteral(".part");

QString stagingPath(const JobRoute& route, const QString& jobName) {
    return route.intakeFolder + '.' + jobName + stagingSuffix;
}

// The job name of a staging file of this route; empty for other files.
QString jobNameOfStaging(const JobRoute& route, const QString& fileName) {
    if (!fileName.startsWith('.') || !fileName.endsWith(stagingSuffix)) return {};
    const QString jobName = fileName.mid(1, fileName.size() - 1 - stagingSuffix.size());
    return jobName.toLower().endsWith(route.suffix) ? jobName : QString();
}

}  // namespace

QString claimedPath(const JobRoute& route, const QString& jobName) {
    return route.spoolFolder + jobName + QStringLiteral(".tmp");
}

QString moveClaimedJob(const JobRoute& route, const QString& jobName) {
    const QString claimed = claimedPath(route, jobName);
    QString target;
    const int error = placeUnderFreeName(claimed, route.intakeFolder, jobName, target);
    if (error != EXDEV) return target;

    const QString staging = stagingPath(route, jobName);
    if (!copyDurably(claimed, staging) || !QFile::remove(claimed)) {
        QFile::remove(staging);
        return {};
    }
    placeUnderFreeName(staging, route.intakeFolder, jobName, target);
    return target;
}

QStringList finishInterruptedMoves(const JobRoute& route) {
    QStringList moved;
    const QDir intake(route.intakeFolder);
    for (const QString& fileName : intake.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString jobName = jobNameOfStaging(route, fileName);
        if (jobName.isEmpty()) continue;
        const QString staging = intake.filePath(fileName);
        if (QFile::exists(claimedPath(route, jobName))) {
            QFile::remove(staging);
            continue;
        }
        QString target;
        if (placeUnderFreeName(staging, route.intakeFolder, jobName, target) == 0) moved << target;
    }
    return moved;
}
