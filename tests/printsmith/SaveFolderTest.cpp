/*
 * Checks how the folder offered for saving is read from an ini file and remembered there: a stored
 * folder that exists wins, then the desktop, then the home folder. Each test gets its own
 * temporary tree, with HOME pointed into it before the constructor makes the Desktop folder. The
 * expected folders end in a slash, whether or not the stored text did.
 */
#include "printsmith/SaveFolder.h"

#include "common/ProfileFile.h"

#include "QtPrinters.h"
#include "TestFolders.h"
#include "service/ScopedEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The user's home and its desktop lie below the temporary folder.
class SaveFolderTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString home = folders.path("home");
    QString ini = folders.path("appdata/Velmora.ini");
    ScopedEnvironment homeVariable{"HOME", qPrintable(home)};
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", nullptr};

    SaveFolderTest() { QDir().mkpath(home + "/Desktop"); }
    void store(const QString& folder) { profile::writeString(ini, "printsmith_settings", "savepath", folder); }
};

TEST_F(SaveFolderTest, StartsInTheStoredFolderWhileItExists) {
    QDir().mkpath(folders.path("Briefe"));
    store(folders.path("Briefe") + '/');
    EXPECT_EQ(SaveFolder::read(ini), folders.path("Briefe") + '/');

    store(folders.path("Briefe"));  // written by hand without the separator
    EXPECT_EQ(SaveFolder::read(ini), folders.path("Briefe") + '/');
}

TEST_F(SaveFolderTest, FallsBackToTheDesktopThenToTheHomeFolder) {
    EXPECT_EQ(SaveFolder::read(ini), home + "/Desktop/");  // nothing stored
    store(folders.path("gone") + '/');
    EXPECT_EQ(SaveFolder::read(ini), home + "/Desktop/");

    // The stored folder is still the missing one, so with the desktop gone too only the home
    // folder is left.
    QDir(home + "/Desktop").removeRecursively();
    EXPECT_EQ(SaveFolder::read(ini), home + '/');
}

TEST_F(SaveFolderTest, RemembersTheFolderOfTheChosenFile) {
    QDir().mkpath(folders.path("Ablage"));
    // The PDF itself is never created: only the folder part of the path counts.
    SaveFolder::remember(ini, folders.path("Ablage/Angebot.pdf"));
    EXPECT_EQ(profile::readString(ini, "printsmith_settings", "savepath"), folders.path("Ablage") + '/');
    EXPECT_EQ(SaveFolder::read(ini), folders.path("Ablage") + '/');
}

}  // namespace
