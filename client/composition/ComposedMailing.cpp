/*
 * Owns the finished PDF objects of a composition: one slot per version, indexed by the enum value,
 * filled by setVersion and emptied by release, which both fail and the destructor go through.
 */
#include "client/composition/ComposedMailing.h"

#include "client/base/Log.h"

bool CompositionRequest::wants(CompositionVersion version) const {
    switch (version) {
        case CompositionVersion::Preview: return preview;
        case CompositionVersion::Upload: return upload;
        case CompositionVersion::FileExport: return fileExport;
        case CompositionVersion::Print: return print;
    }
    return false;
}

ComposedMailing::~ComposedMailing() { release(); }

void ComposedMailing::setVersion(CompositionVersion version, std::unique_ptr<PdfObject> pdf) {
    documents[index(version)] = std::move(pdf);
}

void ComposedMailing::release() {
    // Indexed by slot, so the texts must stay in the order of the CompositionVersion enumerators.
    // A moved-from object has empty slots and logs nothing here.
    static const char* const lines[] = {"Gebe das Vorschau-PDF-Objekt frei", "Gebe das Upload-PDF-Objekt frei",
                                        "Gebe das Dateiexport-PDF-Objekt frei", "Gebe das Druck-PDF-Objekt frei"};
    for (size_t slot = 0; slot < documents.size(); ++slot) {
        if (!documents[slot]) continue;
        Log::debug(QString::fromUtf8(lines[slot]));
        documents[slot].reset();
    }
}

void ComposedMailing::fail(Outcome failure) {
    release();
    result = std::move(failure);
}
