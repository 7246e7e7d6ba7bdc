/*
 * Carries the save dialog's starting folder from one run to the next: remember stores it, and read
 * checks that it still exists before using it.
 */
#include "printsmith/SaveFolder.h"

#include "common/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SaveFolder {
namespace {

const QString section = QStringLiteral("printsmith_settings");
const QString key = QStringLiteral("savepath");

QString withSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

QString desktopFolder() {
    // The reported desktop location need not exist, hence the isDir test.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

}  // namespace

QString read(const QString& velmoraIni) {
    const QString stored = profile::readString(velmoraIni, section, key);
    return withSeparator(!stored.isEmpty() && QFileInfo(stored).isDir() ? stored : desktopFolder());
}

void remember(const QString& velmoraIni, const QString& chosenFile) {
    try {
        // /home/anna/Angebot.pdf is stored as /home/anna/, while a file directly in / gives "/"
        // without a second separator.
        profile::writeString(velmoraIni, section, key, withSeparator(QFileInfo(chosenFile).absolutePath()));
    } catch (const profile::WriteError&) {
        // Not remembering the folder must not cost the user the PDF file.
    }
}

}  // namespace SaveFolder
