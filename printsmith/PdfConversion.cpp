#include "printsmith/PdfConversion.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace PdfConversion {

QStringList ghostscriptArguments(const QString& job, const QString& target) {
    // Ghostscript reads "%" in the output name as a page-number format; titles
    // may contain one ("100% Rabatt"), so it is doubled.
    const QString outputFile = QString(target).replace('%', QStringLiteral("%%"));
    return {QStringLiteral("-q"),
            QStringLiteral("-dSAFER"),
            QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-dBATCH"),
            QStringLiteral("-sPAPERSIZE=a4"),
            QStringLiteral("-dPDFFitPage"),
            QStringLiteral("-dPDFSETTINGS=/prepress"),
            QStringLiteral("-dEmbedAllFonts=true"),
            QStringLiteral("-sDEVICE=pdfwrite"),
            QStringLiteral("-dDoNumCopies"),
            QStringLiteral("-sOutputFile=") + outputFile,
            QStringLiteral("-c"),
            QStringLiteral("save"),
            QStringLiteral("pop"),
            QStringLiteral("-f"),
            job};
}

int convert(const QString& ghostscript, const QString& job, const QString& target) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(ghostscript, ghostscriptArguments(job, target));
    if (!process.waitForStarted(-1)) return -1;
    if (process.state() == QProcess::Running) loop.exec();
    // A quitting application ends every event loop at once; the file is finished all the same.
    if (process.state() != QProcess::NotRunning) process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace PdfConversion
