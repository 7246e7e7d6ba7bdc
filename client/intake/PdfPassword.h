#pragma once

#include <QString>

class PdfObject;
class ProcessingHost;

// Opens a PDF file into the PDF object and selects it, trying no password,
// then the password remembered from the last protected file, then asking the
// user through the host (the answer is remembered for the next file). With
// `normalise` the pages are made upright A4. Creator and producer become the
// product name. True when the document is open and selected.
bool LoadPdfWithPassword(const QString& path, PdfObject& pdf, bool normalise, ProcessingHost& host,
                         const QString& softwareName);

// The password remembered for the whole process (empty at start).
QString rememberedPdfPassword();
void setRememberedPdfPassword(const QString& password);
