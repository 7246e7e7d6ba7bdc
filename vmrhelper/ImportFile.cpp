#include "vmrhelper/ImportFile.h"

#include "common/FolderLayout.h"
#include "platform/StartProgram.h"
#include "platform/TempFile.h"
#include "vmrhelper/DurableCopy.h"
#include "vmrhelper/FreeNamePlacement.h"
#include "vmrhelper/HelperNotice.h"
#include "vmrhelper/IntakeFolders.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The copy is made under a temporary name the client does not list and then
// renamed, so the client never sees a half-copied job. A link the user names is
// followed to its file (the copy itself never follows one) and the job keeps
// the name the user sees.
bool copyIntoIntake(const QFileInfo& file, const QString& intakeFolder) {
    const QString staging = platform::createTempFile(intakeFolder, QStringLiteral("imp"));
    QString placedAs;
    if (!staging.isEmpty() && copyDurably(QFile::encodeName(file.canonicalFilePath()), QFile::encodeName(staging)) &&
        placeUnderFreeName(QFile::encodeName(staging), intakeFolder, file.fileName(), placedAs) == 0)
        return true;
    if (!staging.isEmpty()) QFile::remove(staging);
    return false;
}

}  // namespace

int importFile(const QString& path, const FolderLayout& layout) {
    const QFileInfo file(path);
    if (!file.isFile()) return 0;
    if (!prepareIntakeFolders(layout)) return 1;
    if (!copyIntoIntake(file, layout.intakePdfFolder)) {
        showNotice(QStringLiteral("Fehler beim Kopieren einer PDF-Datei in das Sammelverzeichnis."));
        return 1;
    }
    platform::startProgram(layout.programFolder + QStringLiteral("velmora"), {QStringLiteral("-a")});
    return 0;
}
