// The files the Debian package adds beside its program folder: the install
// component "debian" of the build tree, installed into a temporary root as the
// package lays it out below /, and checked with the tools Debian checks with.
#include "DesktopEntryFile.h"
#include "ProcessTestSupport.h"
#include "TestFolders.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The default exit code -1 stands for a program that did not start, ran out of time or crashed, so
// a comparison with 0 fails in these cases too.
struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Waits at most two minutes. If a tool is not installed, waitForFinished() returns false and the
// result is -1 with both texts empty, so a failure without output points to a missing tool or a
// timeout.
ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Several tests loop over this list: a program added here needs its link in usr/bin and its manual
// page in the package, or they fail.
const QStringList programs = {"velmora", "velmora-cli", "printsmith", "vmrhelper"};

// Installs the package once and lets all tests read the result. The state is static because
// GoogleTest makes a new fixture object for each test. Tests must leave the tree below root
// unchanged, or the exact file list depends on their order.
class PackageLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folders = new TestFolders;
        root = folders->path("root");
        // The outcome is only stored here and judged in SetUp(), where a failure is reported for
        // the test concerned.
        installRun = run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--component", "debian", "--prefix", root});
    }
    static void TearDownTestSuite() { delete folders; }

    // A fatal failure in SetUp() skips the test body, so a failed installation shows the output of
    // cmake instead of a row of missing files.
    void SetUp() override { ASSERT_EQ(installRun.exitCode, 0) << qPrintable(installRun.output + installRun.errors); }

    static QString installed(const QString& relative) { return root + '/' + relative; }

    static inline TestFolders* folders = nullptr;
    static inline QString root;
    static inline ToolRun installRun;
};

TEST_F(PackageLayoutTest, InstallsExactlyTheFilesDebianExpects) {
    // The list is compared as a whole, so a file too many fails as well as a missing one.
    QStringList expected = {
        "etc/xdg/autostart/velmora-vmrhelper.desktop",
        "usr/lib/cups/backend/velmora",
        "usr/share/applications/velmora-pdf-import.desktop",
        "usr/share/applications/velmora.desktop",
        "usr/share/bash-completion/completions/velmora-cli",
        "usr/share/doc/velmora/changelog.gz",
        "usr/share/doc/velmora/copyright",
        "usr/share/icons/hicolor/scalable/apps/velmora.svg",
        "usr/share/metainfo/org.velmora.Velmora.metainfo.xml",
        "usr/share/ppd/velmora/velmora.ppd",
    };
    // For "printsmith" this adds usr/bin/printsmith and usr/share/man/man1/printsmith.1.gz.
    for (const QString& program : programs)
        expected << "usr/bin/" + program << "usr/share/man/man1/" + program + ".1.gz";
    // One arg() call fills both %1 places: "16" gives the folder 16x16.
    for (const char* size : {"16", "24", "32", "48", "64", "128", "256"})
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(size);

    QStringList files;
    // The links in usr/bin dangle here, because their targets in usr/lib/velmora are not part of
    // this component. QDir::Files alone leaves out broken links; QDir::System brings them in.
    for (QDirIterator it(root, QDir::Files | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, so both lists are sorted before they are compared.
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
}

// Relative links into the program folder; a program started through such a
// link finds its program folder (res/) where the link points, not beside the link.
TEST_F(PackageLayoutTest, ProgramLinksLeadIntoTheProgramFolder) {
    for (const QString& program : programs) {
        const QFileInfo link(installed("usr/bin/" + program));
        EXPECT_TRUE(link.isSymLink()) << qPrintable(program);
        // Relative: it resolves below the temporary root.
        EXPECT_EQ(link.symLinkTarget(), QDir::cleanPath(installed("usr/lib/velmora/" + program)));
    }

    // The installed links have no target below the temporary root, so a link of its own leads to
    // the built program folder. It lies beside root, not in it, and the file list stays
    // unaffected.
    const QString linked = folders->path("velmora-cli");
    ASSERT_TRUE(QFile::link(QStringLiteral(VELMORA_PROGRAM_DIR) + "/velmora-cli", linked));
    const ToolRun list = run(linked, {"list"});
    EXPECT_EQ(list.exitCode, 0) << qPrintable(list.output + list.errors);
}

TEST_F(PackageLayoutTest, OnlyRootReadsAndRunsTheBackend) {
    const QFileInfo backend(installed("usr/lib/cups/backend/velmora"));
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                   QFile::ExeOther;
    // The mask drops the flags Qt adds for the current user, which depend on who runs the test.
    // What remains must be mode 0700: CUPS runs a backend as root when group and others have no
    // access to it.
    EXPECT_EQ(backend.permissions() & all, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(installed("usr/share/ppd/velmora/velmora.ppd")),
              readFile(QStringLiteral(VELMORA_SOURCE_DIR) + "/printers/velmora.ppd"));
}

TEST_F(PackageLayoutTest, DesktopEntriesAreValidAndStartTheLinkedPrograms) {
    struct Case {
        const char* entry;
        const char* exec;
        const char* icon;
    };
    // The autostart entry has no icon, which value() returns as an empty text. Only the import
    // entry passes a file, through %f.
    const Case cases[] = {
        {"usr/share/applications/velmora.desktop", "velmora", "velmora"},
        {"usr/share/applications/velmora-pdf-import.desktop", "vmrhelper %f", "velmora"},
        {"etc/xdg/autostart/velmora-vmrhelper.desktop", "vmrhelper", ""},
    };
    for (const Case& c : cases) {
        const auto keys = desktopEntry(installed(c.entry));
        EXPECT_EQ(keys.value("Exec"), c.exec) << c.entry;
        EXPECT_EQ(keys.value("Icon"), c.icon) << c.entry;
        const ToolRun validate = run("desktop-file-validate", {installed(c.entry)});
        EXPECT_EQ(validate.exitCode, 0) << c.entry;
        // The validator also prints warnings while it exits with 0, so its output has to be empty
        // as well.
        EXPECT_EQ(validate.output + validate.errors, "") << c.entry;
    }
}

// Every size of the theme icon is a PNG file of the size its folder names.
TEST_F(PackageLayoutTest, IconSizesMatchTheirFolders) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = installed(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(size));
        const QByteArray png = readFile(icon);
        // Signature (8 bytes), chunk length (4), chunk type (4), width (4) and height (4) make 24
        // bytes. The test must stop on a shorter file, since the reads at offsets 16 and 20 would
        // run past its end.
        ASSERT_GE(png.size(), 24) << size;
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << size;
        // The IHDR chunk: width and height as 32-bit big-endian numbers.
        const auto dimension = [&png](int offset) { return qFromBigEndian<quint32>(png.constData() + offset); };
        EXPECT_EQ(dimension(16), quint32(size));
        EXPECT_EQ(dimension(20), quint32(size));
    }
}

TEST_F(PackageLayoutTest, AppStreamMetadataIsValidAndNamesTheClientsEntry) {
    const QString metainfo = installed("usr/share/metainfo/org.velmora.Velmora.metainfo.xml");
    // Without --no-net the result would depend on whether the linked web addresses can be reached.
    const ToolRun validate = run("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(validate.exitCode, 0) << qPrintable(validate.output + validate.errors);
    EXPECT_TRUE(readFile(metainfo).contains("<launchable type=\"desktop-id\">velmora.desktop</launchable>"));
}

// man reports every mistake of a page's markup with --warnings, as lintian asks it to.
TEST_F(PackageLayoutTest, ManualPagesFormatWithoutWarnings) {
    for (const QString& program : programs) {
        QProcess man;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fixed locale and line width keep the messages and the line breaking, and with it the
        // warnings, the same on every machine.
        environment.insert("LC_ALL", "C.UTF-8");
        environment.insert("MANWIDTH", "80");
        man.setProcessEnvironment(environment);
        // With -l the argument is a file rather than a page name to look up, so an installed page
        // of the same name is not checked by mistake.
        man.start("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                          installed("usr/share/man/man1/" + program + ".1.gz")});
        ASSERT_TRUE(man.waitForFinished(60000));
        EXPECT_EQ(man.exitCode(), 0) << qPrintable(program);
        // Warnings do not change the exit code; they appear only on the error output.
        EXPECT_EQ(man.readAllStandardError(), "") << qPrintable(program);
        EXPECT_FALSE(man.readAllStandardOutput().isEmpty()) << qPrintable(program);
    }
}

// What the bash completion offers after the words typed so far (the last one is completed).
TEST_F(PackageLayoutTest, BashCompletionOffersCommandsOptionsAndValues) {
    struct Case {
        QString line;
        QString replies;
    };
    // The replies are joined with blanks in the order offered, so their order counts. In "set",
    // --checked takes the place of the job number: the word after it is already the field. Options
    // typed before are offered again, as --sent shows, and an empty reply means that nothing more
    // can be completed.
    const Case cases[] = {
        {"velmora-cli ",
         "split list check set delete totals sync combine separate upload cancel compose export "
         "print login logout"},
        {"velmora-cli co", "combine compose"},
        {"velmora-cli --", "--help --version"},
        {"velmora-cli split --mode ", "0 1 2 3"},
        {"velmora-cli split job.ps --c", "--color --c4 --cost-centre"},
        {"velmora-cli compose 7 --version ", "preview upload export print"},
        {"velmora-cli set 7 ", "region certified payment color duplex c4 paper costcentre processdate"},
        {"velmora-cli set --checked region ", "inland abroad"},
        {"velmora-cli set 7 payment ", "0 2"},
        {"velmora-cli set 7 payment 2 ", ""},
        {"velmora-cli upload --", "--checked --no-retry --ca-bundle"},
        {"velmora-cli print 7 --sent --", "--checked --sent --printer"},
        {"velmora-cli delete 7 ", ""},
    };
    const QString script = installed("usr/share/bash-completion/completions/velmora-cli");
    for (const Case& c : cases) {
        // The words of the line; a line that ends with a blank completes an empty word.
        const QString words = c.line.endsWith(' ') ? c.line + "''" : c.line;
        // Sets by hand the variables Bash fills before it calls a completion function. The words
        // go into the array unquoted and are split at blanks: "velmora-cli co" gives two words and
        // COMP_CWORD 1, the index of "co". The trailing '' keeps an empty last word, which would
        // otherwise vanish.
        const ToolRun completion = run("bash", {"-c", QStringLiteral("source '%1'; COMP_WORDS=(%2); "
                                                                     "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                                                     "_velmora_cli; echo \"${COMPREPLY[*]}\"")
                                                          .arg(script, words)});
        EXPECT_EQ(completion.errors, "") << qPrintable(c.line);
        EXPECT_EQ(completion.output.trimmed(), c.replies) << qPrintable(c.line);
    }
}

}  // namespace
