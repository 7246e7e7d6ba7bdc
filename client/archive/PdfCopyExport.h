#pragma once

#include "client/pdf/PdfObject.h"

#include <QDate>
#include <QString>

// The name part of a PDF copy: the recipient text with double spaces made
// single (one pass), trimmed, without characters outside letters, German
// umlauts and ß, digits, "-", "_" and space, and cut to 238 characters less
// the length of the archive folder as the user entered it.
QString copyNamePart(const QString& recipientText, int archiveFolderLength);

// Saves the selected document of the PDF object into the folder as
// "<yyyy-mm-dd of today> - <name part>.pdf", numbered " (1)", " (2)", … before
// ".pdf" when that file exists; an existing file is never replaced. Returns the
// path written, empty on failure (logged; the caller goes on).
QString exportPdfCopy(PdfObject& pdf, const QString& folder, const QString& recipientText, int archiveFolderLength,
                      const QDate& today = QDate::currentDate());
