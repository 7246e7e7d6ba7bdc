// `cmake --install` of the build tree into a temporary prefix: the program
// folder it lays out, its desktop entries, and an installed program that runs
// from there.
#include "DesktopEntryFile.h"
#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class InstallLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folders = new TestFolders;
        // A blank in the folder name needs the quotes of the desktop entries' Exec lines.
        prefix = folders->path("opt/velmora 3");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        installOutput = QString::fromUtf8(install.readAll());
        installExitCode = install.exitCode();
    }
    static void TearDownTestSuite() { delete folders; }

    void SetUp() override { ASSERT_EQ(installExitCode, 0) << qPrintable(installOutput); }

    static QString installed(const QString& relative) { return prefix + '/' + relative; }

    static inline TestFolders* folders = nullptr;
    static inline QString prefix;
    static inline QString installOutput;
    static inline int installExitCode = -1;
};

TEST_F(InstallLayoutTest, TheProgramFolderHoldsProgramsDataAndPrinterFiles) {
    for (const char* program :
         {"velmora", "velmora-cli", "printsmith", "vmrhelper", "cups/velmora", "install-printers"}) {
        const QFileInfo file(installed(program));
        EXPECT_TRUE(file.isFile() && file.isExecutable()) << program;
    }
    for (const char* data : {"cups/velmora.ppd", "res/global.ini", "res/lang.csv", "res/regions.csv",
                             "media/letter_standard.pdf", "media/c4de.png"})
        EXPECT_TRUE(QFileInfo(installed(data)).isFile()) << data;
    EXPECT_EQ(readFile(installed("res/global.ini")), readFile(QStringLiteral(VELMORA_SOURCE_DIR) + "/res/global.ini"));
}

TEST_F(InstallLayoutTest, DesktopEntriesStartTheInstalledPrograms) {
    const auto client = desktopEntry(installed("share/applications/velmora.desktop"));
    EXPECT_EQ(client.value("Type"), "Application");
    EXPECT_EQ(client.value("Exec"), '"' + installed("velmora") + '"');
    EXPECT_EQ(client.value("Icon"), installed("media/velmora.svg"));
    EXPECT_TRUE(QFileInfo(client.value("Icon")).isFile());

    const auto pdfImport = desktopEntry(installed("share/applications/velmora-pdf-import.desktop"));
    EXPECT_EQ(pdfImport.value("Exec"), '"' + installed("vmrhelper") + "\" %f");
    EXPECT_TRUE(pdfImport.value("MimeType").split(';').contains("application/pdf"));

    const auto autostart = desktopEntry(installed("etc/xdg/autostart/velmora-vmrhelper.desktop"));
    EXPECT_EQ(autostart.value("Type"), "Application");
    EXPECT_EQ(autostart.value("Exec"), '"' + installed("vmrhelper") + '"');
}

// The installed printsmith finds its res/ and the spool folder: without a
// waiting job it ends at once and without a message.
TEST_F(InstallLayoutTest, TheInstalledPrintsmithRunsFromTheProgramFolder) {
    TestFolders roots;
    QProcess printsmith;
    printsmith.setProcessChannelMode(QProcess::MergedChannels);
    printsmith.start(installed("printsmith"), {});
    ASSERT_TRUE(printsmith.waitForFinished(60000)) << "printsmith did not end";
    EXPECT_EQ(printsmith.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(printsmith.exitCode(), 0) << printsmith.readAll().toStdString();
}

}  // namespace
