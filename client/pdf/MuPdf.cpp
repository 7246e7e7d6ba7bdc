#include "client/pdf/MuPdf.h"

#include "client/base/Log.h"

void logPdfFailure(const char* operation, const char* message) {
    Log::debug(QStringLiteral("PDF-Fehler bei %1: %2").arg(QLatin1String(operation), QString::fromUtf8(message)));
}

namespace {
void ignoreMessage(void*, const char*) {}
}  // namespace

fz_context* newQuietContext() {
    // No locks: the context and everything loaded through it stay on one thread.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (ctx) {
        fz_set_warning_callback(ctx, ignoreMessage, nullptr);
        fz_set_error_callback(ctx, ignoreMessage, nullptr);
    }
    return ctx;
}
