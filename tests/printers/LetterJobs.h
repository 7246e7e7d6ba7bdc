#pragma once

#include <QString>
#include <QStringList>

// Small print jobs of letters, one page per letter: a sender line, the
// recipient's address lines in the envelope window and a few lines of text,
// in Helvetica with ISOLatin1Encoding as office programs print it. That font
// set-up is what loses its text on a PostScript → PDF → PostScript road.

// Recipients of the test letters.
inline const QStringList firstRecipient = {"Jürgen Weiß", "Hauptstraße 5", "80331 München"};
inline const QStringList secondRecipient = {"Anna Schmidt", "Lindenallee 12", "1010 Wien", "ÖSTERREICH"};

// Writes the letters as a PostScript job; false on failure.
bool writeLetterPostScript(const QString& path, const QList<QStringList>& recipients);

// Converts a PostScript job into a PDF file with Ghostscript; false on failure.
bool convertToPdf(const QString& postScript, const QString& pdf);

// The text of a PDF file as pdftotext reads it; empty when it cannot be read.
QString pdfText(const QString& pdf);
