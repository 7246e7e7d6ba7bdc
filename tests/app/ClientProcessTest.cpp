// The client as a user starts it: real processes on a copy of the program
// folder, with both data roots in a temporary folder.
#include "client/store/Database.h"
#include "common/FolderLayout.h"
#include "store/CurrentDatabase.h"

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ClientProcessTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString programFolder = folders.path("program");
    QString appData = folders.path("appdata/velmora/sandbox/");

    void SetUp() override {
        const QString built = QStringLiteral(VELMORA_PROGRAM_DIR);
        copyFolder(built + "/res", programFolder + "/res");
        copyProgram(built + "/velmora", programFolder + "/velmora");
    }

    std::unique_ptr<QProcess> start(const QStringList& args = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELMORA_DEBUGLOG", "1");
        process->setProcessEnvironment(env);
        process->start(programFolder + "/velmora", args);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    QByteArray debugLog() const { return readFile(appData + "debuglog.txt"); }

    // The first activation ends with the migration committed.
    void waitUntilReady() {
        ASSERT_TRUE(waitFor([&] { return debugLog().contains("Commite die Datenbankmigrationstransaktion"); }))
            << debugLog().toStdString();
    }
};

TEST_F(ClientProcessTest, FirstStartCreatesTheDatabaseAtTheCurrentVersion) {
    auto client = start();
    waitUntilReady();
    Database db(appData + "main.db");
    EXPECT_EQ(db.queryValue("SELECT DatabaseVersion FROM Meta"), 8);
    // Every recipient and letter of the user is kept there: private to the user
    // (the owner, group and other bits of Qt's permissions: 0x7000, 0x0070, 0x0007).
    EXPECT_EQ(int(QFileInfo(appData).permissions()) & 0x7077, 0x7000);
    EXPECT_EQ(int(QFileInfo(appData + "main.db").permissions()) & 0x7077, 0x6000);
    client->kill();
    client->waitForFinished();
}

TEST_F(ClientProcessTest, SecondStartForwardsItsCommandAndEnds) {
    auto client = start();
    waitUntilReady();
    const std::pair<QStringList, const char*> cases[] = {
        {{"-a"}, "-a"}, {{}, "-m"}, {{"-i"}, "-m"}, {{"-m"}, "-m"}, {{"-A"}, "-m"}};
    int expectedLines = 0;
    for (const auto& [args, forwarded] : cases) {
        auto second = start(args);
        ASSERT_TRUE(second->waitForFinished(20000)) << args.join(' ').toStdString();
        EXPECT_EQ(second->exitCode(), 0);
        ++expectedLines;
        // Each forwarded command is handled before the second start ends.
        QList<QByteArray> received;
        for (const QByteArray& line : debugLog().split('\n'))
            if (line.contains("Weitergeleiteter Programmstart empfangen")) received << line;
        ASSERT_EQ(received.size(), expectedLines);
        EXPECT_TRUE(received.last().trimmed().endsWith(QByteArray(": ") + forwarded)) << received.last().toStdString();
    }
    client->kill();
    client->waitForFinished();
}

TEST_F(ClientProcessTest, RenamingAResourceEndsTheClientAfterSavingItsPosition) {
    auto client = start();
    waitUntilReady();
    ASSERT_TRUE(QFile::rename(programFolder + "/res/global.ini", programFolder + "/res/global.ini.bak"));
    ASSERT_TRUE(client->waitForFinished(20000));
    const QByteArray ini = readFile(appData + "Velmora.ini");
    EXPECT_TRUE(ini.contains("[position]")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("mainformwidth=")) << ini.toStdString();
    // Without a stored sort the register is sorted by creation: a changed option never moves a row.
    EXPECT_TRUE(ini.contains("sortcolumn=21")) << ini.toStdString();
}

TEST_F(ClientProcessTest, IncompleteProviderConfigurationEndsTheStart) {
    QFile::remove(programFolder + "/res/global.ini");
    QFile ini(programFolder + "/res/global.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[settings]\nsoftwarename=Velmora\nproviderid=sandbox\n");
    ini.close();
    auto client = start();
    // The notice waits for its OK button; its record names the file.
    QByteArray output;
    client->setReadChannel(QProcess::StandardError);
    EXPECT_TRUE(waitFor([&] {
        client->waitForReadyRead(50);
        output += client->readAllStandardError();
        return output.contains("Beim Einlesen der Datei \"res/global.ini\" ist ein Fehler aufgetreten.");
    })) << output.toStdString();
    client->kill();
    client->waitForFinished();
    EXPECT_FALSE(QFile::exists(appData + "main.db"));
}

// A main.db that is not a database, or one that a later version of the
// program wrote, is never changed: the client names the file and the damage
// (and asks before it repairs anything), or tells why it cannot use the file.
TEST_F(ClientProcessTest, UnusableDatabaseIsLeftAlone) {
    const struct {
        const char* file;
        std::function<void(const QString& path)> write;
        const char* notice;
    } cases[] = {
        {"not a database",
         [](const QString& path) {
             QFile db(path);
             ASSERT_TRUE(db.open(QIODevice::WriteOnly));
             db.write(QByteArray("This is a letter, not a database.\n").repeated(200));
         },
         "ist besch"},
        {"of a later version",
         [this](const QString& path) {
             Database db = openCurrentDatabase(path, folders.path("Velmora.ini"));
             db.execute("UPDATE Meta SET DatabaseVersion = 9");
             db.query("PRAGMA journal_mode = DELETE");
         },
         "von einer neueren Version dieser Software angelegt (Datenbankversion 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(appData).removeRecursively();
        QDir().mkpath(appData);
        c.write(appData + "main.db");
        const QByteArray before = readFile(appData + "main.db");
        auto client = start();
        EXPECT_TRUE(waitFor([&] { return debugLog().contains(c.notice); })) << debugLog().toStdString();
        client->kill();
        client->waitForFinished();
        EXPECT_EQ(readFile(appData + "main.db"), before);
    }
}

// The way of a print job: the printer backend writes it into the spool folder,
// the spool helper moves it into the intake folder and starts the client with
// "-a", and the client lists it in the recognition wizard.
TEST_F(ClientProcessTest, APrintJobInTheSpoolReachesTheWizard) {
    copyProgram(QStringLiteral(VELMORA_PROGRAM_DIR "/vmrhelper"), programFolder + "/vmrhelper");
    auto client = start();
    waitUntilReady();
    const FolderLayout layout = FolderLayout::forProvider(programFolder + '/', "sandbox");
    const QString name = "000000000000001Serienbrief Dezember.ps";
    ASSERT_TRUE(QDir().mkpath(layout.spoolFolder + "client/ps"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/tools/sample-jobs/") + name,
                            layout.spoolFolder + "client/ps/" + name));

    EXPECT_TRUE(waitFor([&] { return QFile::exists(layout.intakePsFolder + name); }));
    EXPECT_TRUE(waitFor([&] { return debugLog().contains("Der Erkennungsassistent zeigt 1 Vorg"); }))
        << debugLog().toStdString();

    // The shutdown signal ends the client and the helper.
    ASSERT_TRUE(QFile::rename(programFolder + "/res/global.ini", programFolder + "/res/global.ini.bak"));
    EXPECT_TRUE(client->waitForFinished(20000));
}

}  // namespace
