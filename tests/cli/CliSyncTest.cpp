// velmora-cli sync: the settings exchange with the sandbox service, from the
// login data of Velmora.ini, on its own program folder whose provider
// configuration names the sandbox.

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "SandboxProgramFolder.h"
#include "TestFolders.h"
#include "sandbox-service/SandboxProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct SyncRun {
    int exitCode;
    QJsonObject answer;
};

TEST(CliSyncTest, PrintsTheBalanceOrFailsWithTheRefusal) {
    TestFolders folders;
    const QString programFolder = folders.path("program");
    const QString appData = folders.path("appdata/velmora/sandbox/");
    SandboxProcess sandbox(folders.path("sandbox"), {"--account", "demo:geheim:12345"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.output().toStdString();

    ASSERT_TRUE(installCliForSandbox(programFolder, sandbox.url(QString())));

    const auto sync = [&](const LoginData& login) {
        QDir().mkpath(appData);
        writeLoginDataWithoutKeyring(appData + "Velmora.ini", login);
        QProcess process;
        process.start(programFolder + "/velmora-cli", {"sync", "--ca-bundle", sandbox.caCertificate()});
        EXPECT_TRUE(process.waitForFinished(60000));
        const QByteArray output = process.readAllStandardOutput();
        EXPECT_EQ(output.count('\n'), 1) << output.toStdString();
        return SyncRun{process.exitCode(), QJsonDocument::fromJson(output).object()};
    };

    const SyncRun good = sync({"demo", "geheim"});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.answer["balance"].toDouble(), 12345);
    EXPECT_EQ(good.answer["balanceLine"].toString(), QStringLiteral("Guthaben: € 123,45 (demo)"));
    EXPECT_TRUE(good.answer["wellFormed"].toBool());
    EXPECT_TRUE(good.answer["notices"].toArray().isEmpty());
    EXPECT_FALSE(good.answer.contains("error"));
    EXPECT_TRUE(readFile(appData + "settings.xml").contains("<fund>12345</fund>"));

    const SyncRun refused = sync({"demo", "falsch"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(refused.answer["error"].toString().isEmpty());
    EXPECT_TRUE(refused.answer["balance"].isNull());
    EXPECT_EQ(refused.answer["notices"].toArray().size(), 1);
}

}  // namespace
