#pragma once

#include "client/archive/CopyPrinting.h"
#include "client/composition/ComposedMailing.h"
#include "client/composition/CompositionEnvironment.h"

#include <QList>
#include <QString>

#include <functional>

class Database;

// A stored letter (or collection) to copy, with the recipient its file is named after.
struct LetterCopyTarget {
    qint64 id = 0;
    QString recipientText;
};

// What became of one letter's copy.
struct LetterCopyResult {
    qint64 id = 0;
    QString file;      // the file written (export, compose)
    int printJob = 0;  // the CUPS job (print)
    QString failure;   // why no copy was made; empty when one was

    bool ok() const { return failure.isEmpty(); }
};

// Told before each letter how many of how many are done; false ends the run there.
using CopyProgress = std::function<bool(int done, int total)>;

// Composes one version of the letter and saves it as the file at path.
LetterCopyResult composeLetterToFile(Database& database, qint64 id, CompositionVersion version,
                                     const CompositionEnvironment& environment, const QString& path);

// Saves the file export version of each letter into the folder under its
// recipient's name, in the given order (a letter that fails is logged and the
// others follow).
QList<LetterCopyResult> exportLetters(Database& database, const QList<LetterCopyTarget>& letters,
                                      const QString& folder, const CompositionEnvironment& environment,
                                      int archiveFolderLength, const CopyProgress& progress = {});

// Prints the print version of each letter with the setup, like exportLetters.
QList<LetterCopyResult> printLetters(Database& database, const QList<LetterCopyTarget>& letters,
                                     const CopyPrintSetup& setup, const CompositionEnvironment& environment,
                                     const CopyProgress& progress = {});
