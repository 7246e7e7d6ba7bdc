/*
 * Builds the folder paths of one provider and user by appending to the platform's root folders.
 * Each path extends one assigned earlier, so the order of the assignments matters.
 */
#include "common/FolderLayout.h"

#include "platform/KnownFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/PrivateFolderInSharedTree.h"

FolderLayout FolderLayout::forProvider(const QString& programFolder, const QString& providerId) {
    FolderLayout layout;
    layout.programFolder = programFolder;
    layout.appDataFolder = platform::roamingAppDataRoot() + "/velmora/" + providerId + '/';
    layout.intakeFolder = layout.appDataFolder + "unprocessed/";
    layout.intakePsFolder = layout.intakeFolder + "ps/";
    layout.intakePdfFolder = layout.intakeFolder + "pdf/";
    layout.spoolRoot = platform::commonAppDataRoot() + '/';
    layout.spoolFolder = layout.spoolRoot + "velmora/" + providerId + '/' + platform::userName() + '/';
    layout.clientPdfFolder = layout.spoolFolder + "client/pdf/";
    layout.tempFolder = platform::privateTempFolder();
    return layout;
}

QString FolderLayout::createSpoolFolder() const {
    // Passes only the part below the shared root, such as "velmora/p1/u1/"; this relies on
    // spoolFolder beginning with spoolRoot.
    return platform::createPrivateFolderInSharedTree(spoolRoot, spoolFolder.mid(spoolRoot.size()));
}
