#pragma once

#include "client/composition/CompositionEnvironment.h"
#include "client/pdf/PdfObject.h"

// A run of the selected document through Ghostscript's PDF writer: into grey
// for the preview of a black-and-white mailing, or rewritten as it is.
enum class GhostscriptPass { Greyscale, Rewrite };

// Saves the selected document into a temporary file, lets Ghostscript write
// the new version beside it and loads that as the new selected document; the
// old one stays open unselected. The temporary files are deleted, or noted for
// deletion at the next start. When Ghostscript fails, writes nothing, writes
// a document with another page count or runs past the environment's time limit
// for the page count (then it is ended and an error-log line says so), the
// selected document stays as it was and the result is false.
bool runGhostscriptPass(PdfObject& pdf, GhostscriptPass pass, const CompositionEnvironment& environment);
