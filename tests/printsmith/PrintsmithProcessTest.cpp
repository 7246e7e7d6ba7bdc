// printsmith as vmrhelper starts it: real processes on a copy of the program
// folder. Their save dialogs stay open (nobody answers them on the offscreen
// platform) until the shutdown signal ends them.
#include "common/FolderLayout.h"

#include "PrintJobs.h"
#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class PrintsmithProcessTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString programFolder = folders.path("program") + '/';
    QString spool = FolderLayout::forProvider(programFolder, "sandbox").spoolFolder + "printsmith/";
    std::vector<std::unique_ptr<QProcess>> instances;

    void SetUp() override {
        const QString built = QStringLiteral(VELMORA_PROGRAM_DIR);
        copyFolder(built + "/res", programFolder + "res");
        copyProgram(built + "/printsmith", programFolder + "printsmith");
        QDir().mkpath(spool);
    }
    void TearDown() override {
        for (auto& instance : instances) {
            instance->kill();
            instance->waitForFinished();
        }
    }

    QProcess* start() {
        auto instance = std::make_unique<QProcess>();
        instance->setProcessChannelMode(QProcess::ForwardedChannels);
        instance->start(programFolder + "printsmith", {});
        EXPECT_TRUE(instance->waitForStarted());
        instances.push_back(std::move(instance));
        return instances.back().get();
    }
    // Without an event loop the process state is only updated by a wait.
    static bool ended(QProcess* instance) {
        return instance->state() == QProcess::NotRunning || instance->waitForFinished(0);
    }
    int endedCount() const {
        return int(std::count_if(instances.begin(), instances.end(), [](auto& i) { return ended(i.get()); }));
    }
    QStringList spoolEntries() const { return QDir(spool).entryList(QDir::Files, QDir::Name); }

    // Renames a file in res/ back and forth, as an installer does, until no
    // instance runs any more. Repeated, because an instance only hears the
    // signal once its window watches the folder.
    bool shutDownAll() {
        int round = 0;
        return waitFor([&] {
            const bool forth = round++ % 2 == 0;
            QFile::rename(programFolder + (forth ? "res/lang.csv" : "res/lang.old"),
                          programFolder + (forth ? "res/lang.old" : "res/lang.csv"));
            return endedCount() == int(instances.size());
        });
    }
};

// Two jobs arrive together and three instances start: each of two takes its
// own job and asks where to save it, the third ends at once.
TEST_F(PrintsmithProcessTest, InstancesStartedTogetherTakeOneJobEachAndTheRestEnd) {
    ASSERT_TRUE(writeJobFile(spool + "261214174121001Erster.ps", postScriptLetter()));
    ASSERT_TRUE(writeJobFile(spool + "261214174121002Zweiter.ps", postScriptLetter()));
    for (int i = 0; i < 3; ++i) start();

    ASSERT_TRUE(waitFor([&] { return spoolEntries().filter(".tmp").size() == 2 && endedCount() == 1; }))
        << spoolEntries().join(", ").toStdString();
    const auto third = std::find_if(instances.begin(), instances.end(), [](auto& i) { return ended(i.get()); });
    EXPECT_EQ((*third)->exitCode(), 0);

    // The shutdown signal while the dialogs are open: nothing is converted and
    // the claimed jobs stay behind.
    ASSERT_TRUE(shutDownAll());
    EXPECT_EQ(spoolEntries(), QStringList({"261214174121001Erster.tmp", "261214174121002Zweiter.tmp"}));
}

TEST_F(PrintsmithProcessTest, WithoutAJobTheInstanceEndsAtOnce) {
    ASSERT_TRUE(writeJobFile(spool + "261214174121001Alt.tmp", "claimed before"));
    QProcess* instance = start();
    ASSERT_TRUE(waitFor([&] { return ended(instance); }));
    EXPECT_EQ(instance->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(instance->exitCode(), 0);
    EXPECT_EQ(spoolEntries(), QStringList{"261214174121001Alt.tmp"});
}

}  // namespace
