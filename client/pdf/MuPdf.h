#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QString>

// Logs "PDF-Fehler bei <operation>: <message>" in the debug log.
void logPdfFailure(const char* operation, const char* message);

// Runs MuPDF calls and turns a MuPDF error into false plus a debug-log line.
// MuPDF leaves the body by longjmp, so the body must not own C++ objects that
// need destruction; whatever it allocates from MuPDF is released by the caller
// after the call, whether it succeeded or not.
template <typename Body>
bool runMuPdf(fz_context* ctx, const char* operation, Body&& body) {
    if (!ctx) return false;
    fz_try(ctx) { body(); }
    fz_catch(ctx) {
        logPdfFailure(operation, fz_caught_message(ctx));
        return false;
    }
    return true;
}

// A context for one thread with MuPDF's warnings and error prints silenced
// (failures reach the debug log through runMuPdf); null when out of memory.
fz_context* newQuietContext();
