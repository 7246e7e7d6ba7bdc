#pragma once

#include "client/pdf/MuPdf.h"

// The array under key in dict, created empty when missing. Throws (MuPDF).
pdf_obj* arrayIn(fz_context* ctx, pdf_obj* dict, pdf_obj* key);

// Carries the source document's optional content configuration (which layers
// exist and which are off) into the map's target after pages were copied with
// the same map, so that a layer hidden in the source stays hidden in the copy.
// A target without layers takes the source's configuration as it is; a target
// with layers of its own gains the source's groups, and those the source hides
// are hidden. Throws (MuPDF).
void carryLayerConfiguration(fz_context* ctx, pdf_graft_map* map, pdf_document* source, pdf_document* target);
