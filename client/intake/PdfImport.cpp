#include "client/intake/PdfImport.h"

#include "client/intake/DroppedFiles.h"
#include "common/ProfileFile.h"

#include <QFileInfo>

namespace PdfImport {

namespace {
const QString section = QStringLiteral("popup_settings");
const QString key = QStringLiteral("import_path");
}  // namespace

void copyIntoIntake(const QStringList& chosenFiles, const QString& intakePdfFolder) {
    // The chosen files are PDF files, which is all the copy of dropped files takes.
    copyDroppedPdfFiles(chosenFiles, intakePdfFolder);
}

QString lastImportFolder(const QString& velmoraIni) {
    const QString stored = profile::readString(velmoraIni, section, key);
    const QString folder = stored.left(stored.lastIndexOf(u'/') + 1);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberImportFolder(const QString& velmoraIni, const QString& folder) {
    const QString value = folder.endsWith(u'/') ? folder : folder + u'/';
    try {
        profile::writeString(velmoraIni, section, key, value);
    } catch (const profile::WriteError&) {
        // Only a convenience for the next import: not worth bothering the user.
    }
}

}  // namespace PdfImport
