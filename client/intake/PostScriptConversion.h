#pragma once

#include <QString>

// The Ghostscript console program: gs/bin/gs below the program folder when the
// installation brings one, else the system's.
QString ghostscriptProgram();

// Turns a PostScript print job into an A4 PDF with Ghostscript; true exactly
// when Ghostscript ended with exit code 0.
bool ConvertPostScriptToPdf(const QString& source, const QString& target);
