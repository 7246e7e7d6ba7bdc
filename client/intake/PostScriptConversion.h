#pragma once

#include <QString>

#include <atomic>

// Turns a PostScript print job into an A4 PDF with Ghostscript; true exactly
// when Ghostscript ended with exit code 0. When stop becomes true, Ghostscript
// is ended at once and the result is false; so it is when Ghostscript runs
// past the time limit for the job's size (platform/GhostscriptTimeLimit.h),
// which an error-log line says.
bool ConvertPostScriptToPdf(const QString& source, const QString& target, const std::atomic<bool>* stop = nullptr);
