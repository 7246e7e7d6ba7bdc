#pragma once

#include <QString>

// Advance width of the text in the standard Helvetica, in em (1000 font units):
// "Hello" is 2.278. Characters the font lacks count with the width MuPDF gives
// their substitute glyph. Thread-safe: each thread keeps its own font.
double helveticaEms(const QString& text);
