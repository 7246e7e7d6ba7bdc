#pragma once

#include <QString>

// The text with every dash that stands for a typed hyphen replaced by "-":
// the hyphen and dash characters U+2010 to U+2015, the minus sign U+2212 (which
// PostScript's ISOLatin1Encoding gives for "-") and their small and full-width
// forms. Postal lines and markers are matched on this form; stored texts keep
// what the letter shows.
QString withPlainHyphens(const QString& text);
