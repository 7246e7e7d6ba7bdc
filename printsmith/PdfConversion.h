#pragma once

#include <QString>
#include <QStringList>

// Conversion of a print job (PostScript or PDF) into an A4 PDF file with the
// Ghostscript console program.
namespace PdfConversion {

// The argument list that converts the job into the target file, fonts embedded
// and pages fitted to A4, with file access restricted to these two files.
QStringList ghostscriptArguments(const QString& job, const QString& target);

// Runs Ghostscript (an absolute path; no shell) without a window and waits for
// it while the caller's windows keep receiving their events, so that they stay
// painted and their timers keep running. Returns Ghostscript's exit code (0 is
// success); -1 when it cannot be started or crashes. When the application is
// told to quit meanwhile, the conversion is still waited for and completed.
int convert(const QString& ghostscript, const QString& job, const QString& target);

}  // namespace PdfConversion
