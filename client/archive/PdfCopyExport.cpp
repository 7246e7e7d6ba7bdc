/*
 * Builds a file name from the date and the recipient and saves a PDF under it. The name is first
 * reserved by creating an empty file, then the PDF is written to that path, and the reserved file
 * is removed if saving reports failure.
 */
#include "client/archive/PdfCopyExport.h"

#include "client/base/Log.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace {

// Shared by the folder length and the name part. The date prefix, a number and ".pdf" are not
// counted in it.
constexpr int longestPath = 238;

// Letters outside this set, such as "é", are dropped, and so are "/" and ".", so the recipient
// text cannot add a folder level.
bool allowed(QChar c) {
    static const QString extra = QStringLiteral("üöäßÜÖÄ-_ ");
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || extra.contains(c);
}

// Creates the file exclusively, so that a copy never replaces another one,
// also when two exports run at once.
bool claim(const QString& path) {
    // NewOnly makes open fail when the file exists. On success an empty file stays behind, closed
    // when the QFile is destroyed.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

}  // namespace

QString copyNamePart(const QString& recipientText, int archiveFolderLength) {
    // Spaces are merged before characters are dropped: "Müller & Sohn" ends up with two spaces
    // between the names.
    QString name = QString(recipientText).replace(QStringLiteral("  "), QStringLiteral(" "));
    while (name.startsWith(' ')) name.remove(0, 1);
    while (name.endsWith(' ')) name.chop(1);
    QString kept;
    for (const QChar c : name) {
        if (allowed(c)) kept += c;
    }
    // A folder length of 38 leaves 200 characters, 238 or more leaves none. The lower bound of 0
    // matters because left() returns the whole string for a negative count.
    return kept.left(std::max(0, longestPath - archiveFolderLength));
}

QString exportPdfCopy(PdfObject& pdf, const QString& folder, const QString& recipientText, int archiveFolderLength,
                      const QDate& today) {
    try {
        const QString base = QDir(folder).filePath(today.toString("yyyy-MM-dd") + " - " +
                                                   copyNamePart(recipientText, archiveFolderLength));
        QString path = base + ".pdf";
        for (int n = 1; !claim(path); ++n) {
            // A failed claim means a taken name only if the file exists. Otherwise the folder
            // cannot be written to, and trying further numbers would never end.
            if (!QFile::exists(path)) throw std::runtime_error("Die Datei kann nicht angelegt werden");
            path = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
        }
        if (pdf.saveToFile(path)) {
            Log::debug(QStringLiteral("Eine Sendung wurde erfolgreich nach \"%1\" exportiert").arg(path));
            return path;
        }
        QFile::remove(path);
        Log::debug(QStringLiteral("Eine Sendung konnte nicht nach \"%1\" exportiert werden").arg(path));
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Bei dem versuchten Export nach \"%1\" ist folgender Fehler aufgetreten: %2")
                       .arg(folder, QString::fromUtf8(error.what())));
    }
    return {};
}
