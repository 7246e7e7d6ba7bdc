#pragma once

// Small print jobs as the print-to-PDF printer leaves them, and readers of the
// PDF files made from them.

#include "support/SimplePdfWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// The prefix the printer puts before every job title.
inline const QString jobPrefix = QStringLiteral("261214174121001");

// A PostScript letter in Helvetica re-encoded for Latin-1, as office programs
// print German text.
inline QByteArray postScriptLetter() {
    return "%!PS-Adobe-3.0\n"
           "/Helvetica findfont dup length dict begin\n"
           "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
           "  /Encoding ISOLatin1Encoding def currentdict end\n"
           "/Helvetica-Latin1 exch definefont pop\n"
           "/Helvetica-Latin1 findfont 12 scalefont setfont\n"
           "72 720 moveto (Erika Mustermann) show\n"
           "72 705 moveto (Heidestra\\337e 17) show\n"
           "72 690 moveto (51147 K\\366ln) show\n"
           "showpage\n";
}

// The same letter as a PDF job on a page of the given size.
inline QByteArray pdfLetter(QSizeF pageSizeMm = SimplePdfWriter::a4) {
    SimplePdfWriter pdf;
    pdf.addPage(pageSizeMm);
    pdf.addText(25, 55, "Erika Mustermann");
    pdf.addText(25, 60, "Heidestraße 17");
    pdf.addText(25, 65, "51147 Köln");
    return pdf.toBytes();
}

// A PostScript job that Ghostscript stops on.
inline QByteArray brokenPostScript() { return "%!PS-Adobe-3.0\nthisoperatordoesnotexist\nshowpage\n"; }

inline bool writeJobFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The text of a PDF file as pdftotext reads it, every run of white space
// (line ends too) made one blank; empty when it cannot be read.
inline QString pdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("/usr/bin/pdftotext"), {"-enc", "UTF-8", pdf, "-"});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// "595 x 842" for an A4 page: the first page's size in points as pdfinfo gives it.
inline QString pdfPageSize(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0) return QString();
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                           .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? QStringLiteral("%1 x %2")
                                  .arg(qRound(match.captured(1).toDouble()))
                                  .arg(qRound(match.captured(2).toDouble()))
                            : QString();
}
