/*
 * Derives the name shown for a job from its path alone, without opening the file, and shortens it
 * on request.
 */
#include "client/intake/JobNames.h"

#include <QFileInfo>

namespace {

// Print jobs carry a 15-character prefix ahead of the document title.
constexpr int printJobPrefixLength = 15;

QString shortened(const QString& name, int limit) { return name.size() <= limit ? name : name.left(limit - 3) + "..."; }

}  // namespace

JobNames JobNames::forJobFile(const QString& path) {
    const QFileInfo file(path);
    JobNames names;
    names.isPostScript = file.suffix().toLower() == "ps";
    if (names.isPostScript) {
        names.labelKey = QStringLiteral("client_label_printing_transfer_wo");
        // The suffix is known to be "ps" in some case, so the last three characters are the dot
        // and the suffix.
        const QString withoutExtension = file.fileName().left(file.fileName().size() - 3);
        // Yields an empty name when no more than 15 characters are left.
        names.displayName = withoutExtension.mid(printJobPrefixLength);
    } else {
        names.labelKey = QStringLiteral("client_label_pdf_import_wo");
        names.displayName = file.fileName();
    }
    return names;
}

QString JobNames::longForm() const { return shortened(displayName, 53); }

QString JobNames::shortForm() const { return shortened(displayName, 33); }
