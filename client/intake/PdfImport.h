#pragma once

#include <QString>
#include <QStringList>

// The file work of the import window: copying the chosen PDF files into the
// intake folder and remembering the folder they came from.
namespace PdfImport {

// Copies each chosen file that still exists into the intake PDF folder under
// its own name, replacing a file of that name. The copy arrives under a hidden
// temporary name and is renamed when complete, so the intake watch never sees
// half a file. A file that vanished or cannot be copied is skipped.
void copyIntoIntake(const QStringList& chosenFiles, const QString& intakePdfFolder);

// The folder to show when the import window opens: the folder part of the
// stored import_path (up to and including its last separator) when that is an
// existing folder, else an empty string.
QString lastImportFolder(const QString& velmoraIni);

// Stores the shown folder as import_path, with a trailing separator so that
// lastImportFolder gives the folder itself back. A failed write is ignored: the
// next import merely starts elsewhere.
void rememberImportFolder(const QString& velmoraIni, const QString& folder);

}  // namespace PdfImport
