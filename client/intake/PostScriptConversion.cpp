/*
 * Runs Ghostscript once over the print job, under a time limit taken from the job's size, and
 * reduces the outcome to true or false.
 */
#include "client/intake/PostScriptConversion.h"

#include "client/base/Log.h"
#include "platform/GhostscriptProgram.h"
#include "platform/GhostscriptTimeLimit.h"
#include "platform/KnownFolders.h"
#include "platform/RunAndWait.h"

#include <QFileInfo>

bool ConvertPostScriptToPdf(const QString& source, const QString& target, const std::atomic<bool>* stop) {
    // Ghostscript reads "%" in the output name as a page-number format; job
    // titles may contain one, so it is doubled.
    const QString outputFile = QString(target).replace('%', "%%");
    // -dNOPAUSE and -dBATCH keep Ghostscript from waiting for input after a page or at the end,
    // where nobody could answer. -c begins PostScript code on the command line and -f ends it, so
    // the source after it is read as a file and must stay last.
    const QStringList args = {"-q",
                              "-dSAFER",
                              "-dNOPAUSE",
                              "-dBATCH",
                              "-sPAPERSIZE=a4",
                              "-dPDFFitPage",
                              "-dPDFSETTINGS=/prepress",
                              "-dEmbedAllFonts=true",
                              "-sDEVICE=pdfwrite",
                              "-dDoNumCopies",
                              "-sOutputFile=" + outputFile,
                              "-c",
                              "save",
                              "pop",
                              "-f",
                              source};
    const std::chrono::milliseconds limit =
        platform::GhostscriptTimeLimit().forPostScriptBytes(QFileInfo(source).size());
    const platform::ProgramEnd end =
        platform::runWithTimeLimit(platform::ghostscriptProgram(platform::programFolder()), args, limit, stop);
    // Only a timeout is logged here; a stop or a failed conversion shows in the result alone. A
    // limit of 90000 ms is written as 90 s.
    if (end.timedOut)
        Log::error(QStringLiteral("Ghostscript lief länger als %1 s und wurde beendet: \"%2\"")
                       .arg(double(limit.count()) / 1000)
                       .arg(source));
    return end.exitCode == 0;
}
