/*
 * Lists the files waiting in the two intake folders, oldest first, and builds the captions for
 * them. The listing gathers paths from both folders, reads each file's time and sorts by it. A
 * caption joins the translated kind, the display name and a page count, taken from the PDF itself
 * or from a text search in the print job. No count is kept between calls, so each caption opens
 * its file again.
 */
#include "client/intake/IntakeJobs.h"

#include "client/base/Localisation.h"
#include "client/intake/JobNames.h"
#include "client/pdf/PdfObject.h"
#include "common/FolderLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// How far into a print job, and from its end, the page count comment is looked for.
constexpr qint64 dscSearchBytes = 16384;

// The number of a "%%Pages: N" comment in the text; -1 when there is none
// or it says "(atend)".
int statedPageCount(const QByteArray& text) {
    // The multiline option lets ^ match after a line break too, so the comment is found on a later
    // line but not in mid-line.
    static const QRegularExpression comment(QStringLiteral("^%%Pages:[ \\t]*(\\d+)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = comment.match(QString::fromLatin1(text));
    // A number too large for int becomes 0, not -1, so the trailer is then not searched.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void collectJobs(const QString& folder, const QString& lowerCaseSuffix, QStringList& paths) {
    const QDir dir(folder);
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
    // 12:30:07.5 becomes 12:30:06, which makes files written within the same two seconds tie.
    return QDateTime(written.date(), QTime(time.hour(), time.minute(), time.second() - time.second() % 2));
}

QStringList findIntakeJobs(const FolderLayout& folders) {
    QStringList paths;
    // Print jobs go first: the stable sort keeps them ahead of PDF files with an equal time.
    collectJobs(folders.intakePsFolder, ".ps", paths);
    collectJobs(folders.intakePdfFolder, ".pdf", paths);

    struct TimedPath {
        QDateTime time;
        QString path;
    };
    // Times are fetched before sorting, so a file written to meanwhile cannot upset the
    // comparison.
    std::vector<TimedPath> timed;
    timed.reserve(paths.size());
    for (const QString& path : paths) timed.push_back({jobOrderTime(path), path});
    // An unreadable (invalid) time sorts before every valid one.
    std::stable_sort(timed.begin(), timed.end(), [](const TimedPath& a, const TimedPath& b) {
        // Two unreadable times count as equal, which keeps the ordering strict as the sort
        // requires.
        if (!a.time.isValid() || !b.time.isValid()) return !a.time.isValid() && b.time.isValid();
        return a.time < b.time;
    });

    QStringList ordered;
    for (const TimedPath& entry : timed) ordered << entry.path;
    return ordered;
}

int intakeJobPageCount(const QString& path) {
    if (!JobNames::forJobFile(path).isPostScript) {
        PdfObject pdf;
        return pdf.loadFromFile(path) ? pdf.pageCount() : 0;
    }
    QFile job(path);
    if (!job.open(QIODevice::ReadOnly)) return 0;
    // The conventions put the count among the first comments, or defer it to the trailer.
    const QByteArray head = job.read(dscSearchBytes);
    int pages = statedPageCount(head);
    // The tail never overlaps the head: 100000 bytes are searched again from 83616, 20000 bytes
    // from 16384.
    if (pages < 0 && job.size() > head.size() && job.seek(std::max(job.size() - dscSearchBytes, qint64(head.size()))))
        pages = statedPageCount(job.readAll());
    return std::max(pages, 0);
}

QString intakeJobCaption(const QString& path) {
    const JobNames names = JobNames::forJobFile(path);
    const QString kind =
        Localisation::text(names.isPostScript ? "client_label_printing_transfer" : "client_label_pdf_import");
    const int pages = intakeJobPageCount(path);
    const QString size = pages == 1  ? QStringLiteral(" (1 Seite)")
                         : pages > 1 ? QStringLiteral(" (%1 Seiten)").arg(pages)
                                     : QString();
    return kind + u' ' + names.displayName + size;
}
