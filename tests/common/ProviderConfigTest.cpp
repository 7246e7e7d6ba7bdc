/*
 * Checks how a provider's global.ini is loaded and how the folder paths of a provider are formed.
 * The configuration tests write variants of one complete text into a temporary folder, load them,
 * and compare the values, the defaults and the list of missing required keys. The folder test
 * compares the paths of two providers under the same program folder.
 */
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Holds exactly the ten required keys, two in [settings] and eight in [url]; optional values are
// left out so that their defaults show.
const char* completeConfig =
    "[settings]\nsoftwarename=Velmora\nproviderid=sandbox\n"
    "[url]\nregistration=https://s.example/reg\nlostpassword=https://s.example/lost\n"
    "webinterface=https://s.example/web\ncharge=https://s.example/charge\n"
    "documentation=https://s.example/doc\nvalidcountrieslistpdf=https://s.example/c.pdf\n"
    "validcountrieslistxls=https://s.example/c.xls\ncertifiedmailinfo=https://s.example/rl\n";

// The file is closed when f goes out of scope, so its content is complete before a test loads it.
// A failed ASSERT leaves this helper, not the calling test.
void write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

TEST(ProviderConfig, CompleteFileWithDefaults) {
    TestFolders folders;
    write(folders.path("global.ini"), completeConfig);
    const ProviderConfig config = ProviderConfig::load(folders.path("global.ini"));
    EXPECT_TRUE(config.missingRequiredKeys().isEmpty());
    EXPECT_EQ(config.lang, "de");
    // The country prefix is optional: "D-12345 Teststadt" and "1234 Ort" both match, while three
    // digits do not.
    EXPECT_EQ(config.addressPattern, R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)");
    // Neither address is in the file; both are derived from the host that the configured addresses
    // share.
    EXPECT_EQ(config.backendUrl, "https://s.example/client-software/backend");
    EXPECT_EQ(config.destListUrl, "https://s.example/client-software/destlist.csv");
}

TEST(ProviderConfig, EmptyOrMissingRequiredValuesAreNamed) {
    TestFolders folders;
    // A key that is present but empty counts as missing, and is named as section/key.
    write(folders.path("global.ini"), QByteArray(completeConfig).replace("providerid=sandbox", "providerid="));
    EXPECT_EQ(ProviderConfig::load(folders.path("global.ini")).missingRequiredKeys(),
              QStringList{"settings/providerid"});
    EXPECT_EQ(ProviderConfig::load(folders.path("absent.ini")).missingRequiredKeys().size(), 10);
}

// The service's own certificate authority: a relative path counts from the
// program folder (res/global.ini lies one below it); none means the system's.
TEST(ProviderConfig, CaFileCountsFromTheProgramFolder) {
    TestFolders folders;
    QDir().mkpath(folders.path("program/res"));
    const QString ini = folders.path("program/res/global.ini");
    const struct {
        QByteArray line;
        QString caFile;
    } cases[] = {
        {"", {}},
        {"cafile=sandbox/tls/ca.pem\n", folders.path("program/sandbox/tls/ca.pem")},
        {"cafile=/etc/velmora/ca.pem\n", "/etc/velmora/ca.pem"},
    };
    for (const auto& c : cases) {
        // Putting the line in front of "[url]" makes it the last entry of [settings].
        write(ini, QByteArray(completeConfig).replace("[url]", c.line + "[url]"));
        EXPECT_EQ(ProviderConfig::load(ini).caFile, c.caFile) << c.line.constData();
    }
}

TEST(ProviderConfig, ShippedExampleIsComplete) {
    const ProviderConfig config = ProviderConfig::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/global.ini"));
    EXPECT_TRUE(config.missingRequiredKeys().isEmpty()) << config.missingRequiredKeys().join(", ").toStdString();
}

// Users and providers never share a folder: both are part of every path.
TEST(FolderLayout, PathsCarryProviderAndUser) {
    TestFolders folders;
    const FolderLayout a = FolderLayout::forProvider("/opt/v/", "alpha");
    const FolderLayout b = FolderLayout::forProvider("/opt/v/", "beta");
    // The folder already ends with a slash, so subfolders and file names are appended directly, as
    // the next check does.
    EXPECT_EQ(a.appDataFolder, folders.path("appdata") + "/velmora/alpha/");
    EXPECT_EQ(a.intakePsFolder, a.appDataFolder + "unprocessed/ps/");
    EXPECT_TRUE(a.clientPdfFolder.startsWith(folders.path("common") + "/velmora/alpha/"));
    EXPECT_TRUE(a.clientPdfFolder.endsWith("/client/pdf/"));
    EXPECT_NE(a.spoolFolder, b.spoolFolder);
    EXPECT_EQ(a.velmoraIni(), a.appDataFolder + "Velmora.ini");
}

}  // namespace
