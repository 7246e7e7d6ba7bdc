/*
 * Builds a PostScript job as text, one page per recipient, and calls external programs to convert
 * it to PDF and read that back. The job's opening defines the Latin-1 font and the procedure t,
 * which the lines from textLine() call, so it has to precede the pages.
 */
#include "LetterJobs.h"

#include <QFile>
#include <QProcess>

namespace {

// A PostScript string of the text in Latin-1, with the special characters escaped.
QByteArray postScriptString(const QString& text) {
    QByteArray result = "(";
    for (const char c : text.toLatin1()) {
        // Where char is signed, ß would be -33 instead of 223, which is written as \337. Padding
        // to three digits matters: byte 10 before a "5" as \125 would read as "U".
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\')
            result += '\\' + QByteArray(1, c);
        else if (byte < 32 || byte > 126)
            result += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
        else
            result += c;
    }
    return result + ')';
}

// The operands suit the stack order of t: it takes the size first for the font, then moveto takes
// x and y, and show takes the text.
QByteArray textLine(int x, int y, int size, const QString& text) {
    return postScriptString(text) + ' ' + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
           QByteArray::number(size) + " t\n";
}

}  // namespace

bool writeLetterPostScript(const QString& path, const QList<QStringList>& recipients) {
    // The font copy leaves out FID, because definefont assigns its own. The page size is A4 in
    // points.
    QByteArray job =
        "%!PS-Adobe-3.0\n"
        "/Helvetica-L1 /Helvetica findfont dup length dict begin\n"
        "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
        "  /Encoding ISOLatin1Encoding def currentdict end definefont pop\n"
        "/t { /Helvetica-L1 findfont exch scalefont setfont moveto show } def\n"
        "<< /PageSize [595 842] >> setpagedevice\n";
    int page = 0;
    for (const QStringList& recipient : recipients) {
        ++page;
        job += "%%Page: " + QByteArray::number(page) + ' ' + QByteArray::number(page) + '\n';
        job += textLine(71, 714, 7, QStringLiteral("Musterfirma GmbH · Industriestraße 5 · 33602 Bielefeld"));
        // PostScript's y axis points upwards, so lines descend by subtraction: four lines sit at
        // 678, 664, 650 and 636, above the body text at 540.
        for (int line = 0; line < recipient.size(); ++line) job += textLine(71, 678 - 14 * line, 11, recipient[line]);
        job += textLine(71, 540, 10, QStringLiteral("Sehr geehrte Damen und Herren, anbei die Unterlagen."));
        job += "showpage\n";
    }
    job += "%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(job) == job.size();
}

bool convertToPdf(const QString& postScript, const QString& pdf) {
    // execute() returns negative values when the program cannot start or crashes, so comparing
    // with 0 covers those too.
    return QProcess::execute("/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                             "-sOutputFile=" + pdf, postScript}) == 0;
}

QString pdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("/usr/bin/pdftotext", {"-enc", "UTF-8", pdf, "-"});
    pdftotext.waitForFinished(60000);
    return pdftotext.exitCode() == 0 ? QString::fromUtf8(pdftotext.readAllStandardOutput()) : QString();
}
