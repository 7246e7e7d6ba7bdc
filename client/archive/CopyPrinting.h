#pragma once

#include "client/pdf/PdfObject.h"

#include <QString>

// How a copy is printed: the printer (a CUPS queue) and the choices of the
// archive settings.
struct CopyPrintSetup {
    QString printer;
    bool monochrome = false;
    int copies = 1;
    int quality = 1;     // 0 best, 1 normal, 2 low, 3 draft
    int duplexMode = 0;  // 0 one-sided, 1 along the long edge, 2 along the short edge
};

// Prints every page of the selected document as the job "Briefkopie" on A4,
// portrait, collated, with the setup's copies, sides, colour mode and quality
// as CUPS job options. The document travels through a private temporary file
// in the folder, deleted afterwards. Returns the CUPS job id, 0 on failure.
int printCopy(PdfObject& pdf, const CopyPrintSetup& setup, const QString& tempFolder);

// The printer CUPS prints on when none is named; empty when it has none.
QString defaultPrinter();
