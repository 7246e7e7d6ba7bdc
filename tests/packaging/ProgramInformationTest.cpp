// `--help` and `--version` of every program: answered with exit code 0 on a
// machine without a display, before a program looks at its arguments otherwise
// (the client would forward them to a running instance, vmrhelper would import
// a file of that name).
#include "TestFolders.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Answer {
    int exitCode = -1;
    QString output;
};

// Runs a program of the build's program folder without a display or a platform plugin.
Answer run(const QString& program, const QString& argument) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELMORA_PROGRAM_DIR) + '/' + program, {argument});
    if (!process.waitForFinished(30000)) return {};
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()) + errors};
}

const char* const programs[] = {"velmora", "velmora-cli", "printsmith", "vmrhelper"};

TEST(ProgramInformationTest, VersionNamesTheProgramAndTheBuildsVersion) {
    TestFolders folders;
    for (const char* program : programs) {
        const Answer answer = run(program, "--version");
        EXPECT_EQ(answer.exitCode, 0) << program;
        EXPECT_EQ(answer.output, QStringLiteral("%1 %2\n").arg(program, VELMORA_VERSION_TEXT)) << program;
    }
}

TEST(ProgramInformationTest, HelpShowsTheUsageAndTheVersionOption) {
    TestFolders folders;
    for (const char* program : programs) {
        const Answer answer = run(program, "--help");
        EXPECT_EQ(answer.exitCode, 0) << program << ": " << qPrintable(answer.output);
        EXPECT_TRUE(answer.output.startsWith("Usage: ")) << program << ": " << qPrintable(answer.output);
        EXPECT_TRUE(answer.output.contains("--version")) << program;
    }
    // Nothing was started or imported: no data folder came into being.
    EXPECT_TRUE(QDir(folders.path("appdata")).isEmpty());
    EXPECT_TRUE(QDir(folders.path("common")).isEmpty());
}

}  // namespace
