// velmora-cli upload and cancel: letters of a main.db sent to the sandbox
// service and an order cancelled, on a program folder whose provider
// configuration names the sandbox.

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "SandboxProgramFolder.h"
#include "TestFolders.h"
#include "sandbox-service/SandboxProcess.h"
#include "store/CurrentDatabase.h"
#include "store/StoredMailings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QList<QJsonObject> lines;
};

TEST(CliTransferTest, UploadsTheCheckedLettersAndCancelsAnOrder) {
    TestFolders folders;
    const QString programFolder = folders.path("program");
    const QString appData = folders.path("appdata/velmora/sandbox/");
    SandboxProcess sandbox(folders.path("sandbox"), {"demo:geheim:100000"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.output().toStdString();

    ASSERT_TRUE(installCliForSandbox(programFolder, sandbox.url(QString())));

    QDir().mkpath(appData);
    writeLoginDataWithoutKeyring(appData + "Velmora.ini", {"demo", "geheim"});
    {
        Database db = openCurrentDatabase(appData + "main.db", appData + "Velmora.ini");
        for (qint64 id = 1; id <= 3; ++id) {
            storeMailing(db, {id, int(id), letterPdf(QStringLiteral("Brief %1").arg(id), int(id))});
            db.addIntegerParameter(":Id", id);
            db.addTextParameter(":Recipient", QStringLiteral("Empfänger %1\n12345 Teststadt").arg(id));
            db.execute("UPDATE Mailings SET Recipient = :Recipient WHERE Id = :Id");
        }
        db.execute("UPDATE Mailings SET Selected = (Id <> 3)");
    }

    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(programFolder + "/velmora-cli", arguments + QStringList{"--ca-bundle", sandbox.caCertificate()});
        EXPECT_TRUE(process.waitForFinished(60000));
        CliRun result{process.exitCode(), {}};
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) result.lines << QJsonDocument::fromJson(line).object();
        return result;
    };

    const CliRun upload = run({"upload", "--checked"});
    EXPECT_EQ(upload.exitCode, 0);
    ASSERT_EQ(upload.lines.size(), 3);
    for (int line = 0; line < 2; ++line) {
        EXPECT_EQ(upload.lines[line]["id"].toInt(), line + 1);
        EXPECT_TRUE(upload.lines[line]["sent"].toBool());
        EXPECT_EQ(upload.lines[line]["uniqueid"].toString().size(), 32);
    }
    EXPECT_FALSE(upload.lines[2]["cancelled"].toBool());
    EXPECT_EQ(upload.lines[2]["notices"].toArray().size(), 1);
    EXPECT_GT(upload.lines[2]["balance"].toDouble(), 0);

    // A mailing no longer on the ready-to-send page, and nothing checked any more.
    const CliRun again = run({"upload", "1"});
    EXPECT_EQ(again.exitCode, 2);
    const CliRun nothing = run({"upload"});
    EXPECT_EQ(nothing.exitCode, 2);
    ASSERT_EQ(nothing.lines.size(), 1);
    EXPECT_EQ(nothing.lines[0]["outcome"].toString(), "nothingToSend");

    const CliRun cancel = run({"cancel", "2"});
    EXPECT_EQ(cancel.exitCode, 0);
    ASSERT_EQ(cancel.lines.size(), 1);
    EXPECT_TRUE(cancel.lines[0]["cancelled"].toBool());
    const CliRun cancelAgain = run({"cancel", "2"});
    EXPECT_EQ(cancelAgain.exitCode, 2);
    ASSERT_EQ(cancelAgain.lines.size(), 1);
    EXPECT_EQ(cancelAgain.lines[0]["outcome"].toString(), "notCancellable");

    // Without the service, --no-retry gives up after the first try instead of waiting out the pauses.
    ASSERT_TRUE(sandbox.stop());
    const CliRun once = run({"upload", "3", "--no-retry"});
    EXPECT_EQ(once.exitCode, 2);
    ASSERT_FALSE(once.lines.isEmpty());
    EXPECT_EQ(once.lines.last()["outcome"].toString(), "retryScheduled");
    EXPECT_FALSE(once.lines.last()["kind"].toString().isEmpty());
}

}  // namespace
