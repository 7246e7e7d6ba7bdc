// The road of a print job as the user travels it: lp prints to the client's
// queue of a private cupsd, the project's backend writes the job into the
// spool folder, the spool helper moves it into the intake folder and starts
// the client, and the client's operations split it into stored letters. The
// client itself is played by velmora-cli (the same operations); the helper
// starts a probe in its place that records the start.
#include "LetterJobs.h"
#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"
#include "platform/SettlingFiles.h"
#include "printsmith/JobClaim.h"
#include "printsmith/widgets/PrintsmithWindow.h"
#include "printsmith/widgets/SaveDialog.h"
#include "support/PrivateCupsServer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

class PrintRoadTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString programFolder = folders.path("program") + '/';
    QString spoolRoot = folders.path("spool");
    std::unique_ptr<PrivateCupsServer> cups;
    QProcess helper;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "A private cupsd and the printer backend need root.";
        // cupsd, running as lp, must reach its folder and the spool root inside.
        ::chmod(QFile::encodeName(folders.path()).constData(), 0711);
        QDir().mkpath(folders.path("cups"));
        cups = std::make_unique<PrivateCupsServer>(folders.path("cups"));
        if (const QString why = cups->start(); !why.isEmpty())
            GTEST_SKIP() << "No private CUPS server could be started: " << qPrintable(why);
        const PrivateCupsServer::Run install = cups->installPrinters(spoolRoot);
        ASSERT_EQ(install.exitCode, 0) << qPrintable(install.output);

        // The user's programs (and this test's folder layout) use the spool root the printers write to.
        qputenv("VELMORA_COMMON_APPDATA_ROOT", QFile::encodeName(spoolRoot));
        copyFolder(VELMORA_PROGRAM_DIR "/res", programFolder + "res");
        copyProgram(VELMORA_PROGRAM_DIR "/vmrhelper", programFolder + "vmrhelper");
        copyProgram(START_PROBE, programFolder + "velmora");
        copyProgram(START_PROBE, programFolder + "printsmith");
    }

    void TearDown() override {
        helper.kill();
        helper.waitForFinished();
    }

    FolderLayout layout() const {
        return FolderLayout::forProvider(programFolder,
                                         ProviderConfig::load(providerConfigPath(programFolder)).providerId);
    }
};

TEST_F(PrintRoadTest, PrintedLettersReachTheRegister) {
    const QString job = folders.path("zwei Briefe.ps");
    const QString pdf = folders.path("zwei Briefe.pdf");
    ASSERT_TRUE(writeLetterPostScript(job, {firstRecipient, secondRecipient}));
    ASSERT_TRUE(convertToPdf(job, pdf));

    helper.start(programFolder + "vmrhelper", {});
    ASSERT_TRUE(helper.waitForStarted());

    const int printed = cups->print("Velmora", "root", "Rundschreiben", pdf);
    ASSERT_GT(printed, 0);
    EXPECT_EQ(cups->waitForJobEnd(printed).backendStatus, 0) << qPrintable(cups->errorLog());

    // The helper moves the job into the intake folder and starts the client with -a.
    const QString intake = layout().intakePsFolder;
    QStringList jobs;
    ASSERT_TRUE(waitFor([&] {
        jobs = QDir(intake).entryList({"*.ps"}, QDir::Files);
        return jobs.size() == 1 && readFile(programFolder + "started.txt").contains("velmora -a");
    })) << "intake: "
        << jobs.join(", ").toStdString();
    EXPECT_TRUE(jobs[0].endsWith("Rundschreiben.ps")) << jobs[0].toStdString();

    QProcess split;
    split.start(VELMORA_PROGRAM_DIR "/velmora-cli", {"split", intake + jobs[0], "--mode", "1"});
    ASSERT_TRUE(split.waitForFinished(120000));
    ASSERT_EQ(split.exitCode(), 0) << split.readAllStandardError().toStdString();
    QStringList recipients;
    for (const QByteArray& line : split.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) recipients << QJsonDocument::fromJson(line).object()["recipient"].toString();
    EXPECT_EQ(recipients, (QStringList{firstRecipient.join('\n'), secondRecipient.join('\n')}));
    EXPECT_FALSE(QFile::exists(intake + jobs[0]));
}

// The print-to-PDF queue: the job waits in the user's printsmith folder, the
// helper starts printsmith for it, and printsmith (here in the test's process,
// its save dialog answered by the test) writes the PDF with the letter's text.
TEST_F(PrintRoadTest, PrintToPdfJobBecomesThePdfFileTheUserChose) {
    const QString job = folders.path("Brief.ps");
    ASSERT_TRUE(writeLetterPostScript(job, {firstRecipient}));

    helper.start(programFolder + "vmrhelper", {});
    ASSERT_TRUE(helper.waitForStarted());

    const int printed = cups->print("Velmora-PDF", "root", "Angebot", job);
    ASSERT_GT(printed, 0);
    EXPECT_EQ(cups->waitForJobEnd(printed).backendStatus, 0) << qPrintable(cups->errorLog());
    const QString waiting = layout().spoolFolder + "printsmith/";
    ASSERT_TRUE(waitFor([&] {
        return QDir(waiting).entryList({"*Angebot.ps"}, QDir::Files).size() == 1 &&
               readFile(programFolder + "started.txt").contains("printsmith");
    })) << "waiting: "
        << QDir(waiting).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();

    const QString chosen = folders.path("Angebot.pdf");
    setSaveDialogAnswer([&](const SaveDialogRequest&) { return chosen; });
    QDir().mkpath(layout().appDataFolder);
    platform::SettlingFiles settling{std::chrono::milliseconds(0)};
    const QString claimed = claimFirstJob(waiting, settling).job;
    ASSERT_FALSE(claimed.isEmpty());
    PrintsmithWindow printsmith(layout(), claimed, "/usr/bin/gs", {1, 1000});
    printsmith.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(chosen) && !QFile::exists(claimed); }, 60000));
    setSaveDialogAnswer({});
    QProcess text;
    text.start("pdftotext", {chosen, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString letter = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& line : firstRecipient) EXPECT_TRUE(letter.contains(line)) << line.toStdString();
}

}  // namespace
