// velmora-cli sync: the settings exchange with the sandbox service, from the
// login data of Velmora.ini, on its own program folder whose provider
// configuration names the sandbox.
#include "common/ProfileFile.h"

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

// GoogleTest builds a new fixture for each test, so both tests get a program folder, settings and
// sandbox of their own. Within one test, later sync() calls see what earlier ones left in appData.
class CliSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.isReady()) << sandbox.output().toStdString();
        ASSERT_TRUE(installCliForSandbox(programFolder, sandbox.url(QString())));
        // profile::writeString throws when the folder of the ini file is missing, so the folder
        // must exist before sync() stores the login.
        QDir().mkpath(appData);
    }

    // Replaces just the two login entries of Velmora.ini; other sections, such as proxy settings a
    // test wrote before, stay in force for the run. The checks inside are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    SyncRun sync(const LoginData& login) {
        writeLoginDataWithoutKeyring(appData + "Velmora.ini", login);
        QProcess process;
        process.start(programFolder + "/velmora-cli", {"sync", "--ca-bundle", sandbox.caCertificate()});
        EXPECT_TRUE(process.waitForFinished(60000));
        const QByteArray output = process.readAllStandardOutput();
        EXPECT_EQ(output.count('\n'), 1) << output.toStdString();
        // Output that is not one valid JSON object parses to an empty object, so the callers'
        // checks of its fields fail rather than crash.
        return SyncRun{process.exitCode(), QJsonDocument::fromJson(output).object()};
    }

    // Must stay the first member: the initialisers below call folders.path(), and members are
    // built in the order of declaration and destroyed in reverse.
    TestFolders folders;
    const QString programFolder = folders.path("program");
    const QString appData = folders.path("appdata/velmora/sandbox/");
    SandboxProcess sandbox{folders.path("sandbox"), {"demo:geheim:12345"}};
};

TEST_F(CliSyncTest, PrintsTheBalanceOrFailsWithTheRefusal) {
    const SyncRun good = sync({"demo", "geheim"});
    EXPECT_EQ(good.exitCode, 0);
    // The balance is in cents: 12345 is the € 123,45 of the next check.
    EXPECT_EQ(good.answer["balance"].toDouble(), 12345);
    EXPECT_EQ(good.answer["balanceLine"].toString(), QStringLiteral("Guthaben: € 123,45 (demo)"));
    EXPECT_TRUE(good.answer["wellFormed"].toBool());
    EXPECT_TRUE(good.answer["notices"].toArray().isEmpty());
    EXPECT_FALSE(good.answer.contains("error"));
    EXPECT_TRUE(readFile(appData + "settings.xml").contains("<fund>12345</fund>"));

    const SyncRun refused = sync({"demo", "falsch"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(refused.answer["error"].toString().isEmpty());
    // A missing key would be undefined, not null, so the refusal has to print "balance" with an
    // explicit null.
    EXPECT_TRUE(refused.answer["balance"].isNull());
    EXPECT_EQ(refused.answer["notices"].toArray().size(), 1);
}

// The exchange goes the way the user's stored proxy settings say, as in the client's window.
TEST_F(CliSyncTest, StoredProxySettingsCarryTheExchange) {
    const QString ini = appData + "Velmora.ini";
    // An HTTP proxy on a port where nothing answers.
    const std::pair<const char*, const char*> unansweringProxy[] = {
        {"active", "1"}, {"autoconfig", "0"}, {"type", "1"}, {"host", "127.0.0.1"}, {"port", "1"}};
    for (const auto& [key, value] : unansweringProxy) profile::writeString(ini, "proxy_settings", key, value);
    const SyncRun throughProxy = sync({"demo", "geheim"});
    EXPECT_EQ(throughProxy.exitCode, 2);
    EXPECT_EQ(throughProxy.answer["kind"].toString(), "Network");

    // Host and port of the dead proxy stay stored; switching off "active" is enough for the
    // exchange to go direct again.
    profile::writeString(ini, "proxy_settings", "active", "0");
    EXPECT_EQ(sync({"demo", "geheim"}).exitCode, 0);
}

}  // namespace
