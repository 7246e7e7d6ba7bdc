#pragma once

#include <QStringList>

// Copies the PDF files among dropped paths into the intake PDF folder, replacing
// a file of the same name; other files are ignored. A file that cannot be
// copied is skipped and the next one follows. Returns the number copied.
int copyDroppedPdfFiles(const QStringList& droppedPaths, const QString& intakePdfFolder);
