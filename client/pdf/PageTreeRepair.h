#pragma once

#include "client/pdf/MuPdf.h"

// Makes the page tree tell the truth: counts the page objects the tree really
// holds (a branch that loops back or nests absurdly deep holds none) and, when
// the tree's /Count says otherwise or a branch names another node than the one
// above it as its parent, replaces the tree by a flat one of exactly those
// pages, in order, with their inherited attributes moved onto them. A document
// whose /Count promises a hundred thousand pages over two real ones then has
// two. Throws (MuPDF).
void repairPageCount(fz_context* ctx, pdf_document* pdf);
