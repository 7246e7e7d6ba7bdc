/*
 * Prepares the folders from the outside in: the application data folder is created, then tested
 * for writing, and only then are the two intake folders made. Each failure shows its own notice
 * and ends the work, so the user gets one message, for the first cause.
 */
#include "vmrhelper/IntakeFolders.h"

#include "common/FolderLayout.h"
#include "platform/PrivateFolder.h"
#include "platform/TempFile.h"
#include "vmrhelper/HelperNotice.h"

#include <QFile>

namespace {

bool createFolder(const QString& folder) {
    if (platform::createPrivateFolder(folder)) return true;
    showNotice(QStringLiteral("Bei dem Versuch den Ordner \"%1\" und alle dessen Elternordner anzulegen ist ein "
                              "Fehler aufgetreten.")
                   .arg(folder));
    return false;
}

}  // namespace

bool prepareIntakeFolders(const FolderLayout& layout) {
    const QString& appData = layout.appDataFolder;
    // The user's letters and the helper's log are kept here, before the client
    // may ever have run: private to the user from the start.
    if (!platform::createPrivateFolder(appData)) {
        showNotice(QStringLiteral("Bei dem Versuch den konfigurierten Anwendungsdatenspeicherordner \"%1\" und alle "
                                  "dessen Elternordner anzulegen ist ein Fehler aufgetreten.")
                       .arg(appData));
        return false;
    }
    // Creating and removing a real file tests what permission bits alone may not show, such as a
    // read-only file system. A probe that cannot be removed counts as not writable too.
    const QString probe = platform::createTempFile(appData, QStringLiteral("DA"));
    if (probe.isEmpty() || !QFile::remove(probe)) {
        showNotice(QStringLiteral("Der konfigurierte Anwendungsdatenspeicherordner \"%1\" existiert zwar, ist jedoch "
                                  "nicht beschreibbar.")
                       .arg(appData));
        return false;
    }
    // When the first folder fails, the second is not tried, which keeps it to one notice.
    return createFolder(layout.intakePsFolder) && createFolder(layout.intakePdfFolder);
}
