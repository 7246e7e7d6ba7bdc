#pragma once

#include "client/base/Outcome.h"
#include "client/pdf/PdfObject.h"

#include <QtGlobal>

#include <array>
#include <memory>

// The documents that leave the client for one mailing or collection: what the
// preview window shows, what the service prints, the file export and the
// printed copy.
enum class CompositionVersion { Preview, Upload, FileExport, Print };

// Which versions to build. The address area instead of the registered-mail
// code is drawn into the preview when showRecipientArea is set.
struct CompositionRequest {
    qint64 mailingId = 0;
    bool preview = false;
    bool upload = false;
    bool fileExport = false;
    bool print = false;
    bool showRecipientArea = false;

    bool wants(CompositionVersion version) const;
};

// The composed versions: a slot is filled exactly when its version was asked
// for and the composition succeeded. The selected document of a slot's PDF
// object is the finished version; an object without any document means the
// mailing has no stored content. A failed composition fills no slot: no part
// of a letter that cannot be composed whole leaves the client.
class ComposedMailing {
public:
    ComposedMailing() = default;
    ~ComposedMailing();
    ComposedMailing(ComposedMailing&&) noexcept = default;
    ComposedMailing& operator=(ComposedMailing&&) noexcept = default;

    PdfObject* version(CompositionVersion version) const { return documents[index(version)].get(); }
    void setVersion(CompositionVersion version, std::unique_ptr<PdfObject> pdf);
    // Frees every filled slot, one debug-log line each, and empties them.
    void release();

    // Done, or why the mailing could not be composed whole.
    const Outcome& outcome() const { return result; }
    // Records the failure and frees the versions built so far.
    void fail(Outcome failure);

private:
    static size_t index(CompositionVersion version) { return size_t(version); }

    std::array<std::unique_ptr<PdfObject>, 4> documents;
    Outcome result = Outcome::done();
};
