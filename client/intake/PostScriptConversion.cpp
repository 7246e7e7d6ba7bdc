#include "client/intake/PostScriptConversion.h"

#include "platform/GhostscriptProgram.h"
#include "platform/KnownFolders.h"
#include "platform/RunAndWait.h"

bool ConvertPostScriptToPdf(const QString& source, const QString& target, const std::atomic<bool>* stop) {
    // Ghostscript reads "%" in the output name as a page-number format; job
    // titles may contain one, so it is doubled.
    const QString outputFile = QString(target).replace('%', "%%");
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
    return platform::runAndWait(platform::ghostscriptProgram(platform::programFolder()), args, stop) == 0;
}
