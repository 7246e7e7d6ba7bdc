/*
 * Gathers the job files of the two intake folders, orders them by write time and words their
 * captions. findIntakeJobs collects print jobs before PDF files, and its stable sort keeps that
 * order between equal times.
 */
#include "client/intake/IntakeJobs.h"

#include "client/base/Localisation.h"
#include "client/intake/JobNames.h"
#include "common/FolderLayout.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

void collectJobs(const QString& folder, const QString& lowerCaseSuffix, QStringList& paths) {
    const QDir dir(folder);
    // NoSort leaves the names as the folder yields them, so files of one folder with equal times
    // have no fixed order.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : names)
        if (name.toLower().endsWith(lowerCaseSuffix)) paths << dir.filePath(name);
}

}  // namespace

QDateTime jobOrderTime(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) return {};
    const QDateTime written = file.lastModified();
    if (!written.isValid()) return {};
    const QTime time = written.time();
    // 12:30:47 becomes 12:30:46 (47 - 47 % 2) and ties with a file written at 12:30:46.
    // Milliseconds are dropped too.
    return QDateTime(written.date(), QTime(time.hour(), time.minute(), time.second() - time.second() % 2));
}

QStringList findIntakeJobs(const FolderLayout& folders) {
    QStringList paths;
    collectJobs(folders.intakePsFolder, ".ps", paths);
    collectJobs(folders.intakePdfFolder, ".pdf", paths);

    struct TimedPath {
        QDateTime time;
        QString path;
    };
    std::vector<TimedPath> timed;
    timed.reserve(paths.size());
    // Each time is read once, before sorting: a file written to meanwhile cannot change its key
    // between two comparisons.
    for (const QString& path : paths) timed.push_back({jobOrderTime(path), path});
    // An unreadable (invalid) time sorts before every valid one.
    std::stable_sort(timed.begin(), timed.end(), [](const TimedPath& a, const TimedPath& b) {
        // Two invalid times compare as equal, since neither comes before the other; the sort needs
        // such a consistent order.
        if (!a.time.isValid() || !b.time.isValid()) return !a.time.isValid() && b.time.isValid();
        return a.time < b.time;
    });

    QStringList ordered;
    for (const TimedPath& entry : timed) ordered << entry.path;
    return ordered;
}

QString intakeJobCaption(const QString& path) {
    const JobNames names = JobNames::forJobFile(path);
    if (names.isPostScript) return Localisation::text("client_label_printing_transfer") + "  " + names.displayName;
    return Localisation::text("client_label_pdf_import") + "    " + names.displayName;
}
