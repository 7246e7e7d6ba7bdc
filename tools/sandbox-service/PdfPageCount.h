#pragma once

#include <string_view>

// The number of pages of the PDF document in the bytes, read with MuPDF;
// -1 when the bytes are no PDF document MuPDF can open. A new MuPDF context
// per call, so calls from several threads do not meet.
int pdfPageCount(std::string_view bytes);
