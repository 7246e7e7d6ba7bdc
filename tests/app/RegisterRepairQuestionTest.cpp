// The main window's question when main.db is damaged, answered Yes and No:
// Yes keeps a copy of the damaged file beside it and opens the repaired
// register; No leaves the file as it was and ends the client.
#include "client/app/MainWindow.h"
#include "client/base/Localisation.h"
#include "client/base/ProgramIdentity.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/Database.h"
#include "client/store/RegisterFileCheck.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"
#include "platform/KnownFolders.h"
#include "platform/SingleInstanceGuard.h"

#include "ProcessTestSupport.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "cli/SandboxProgramFolder.h"
#include "store/CurrentDatabase.h"
#include "store/RegisterOfLetters.h"

#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The window takes res/ from the folder of its own executable: the test runs
// a copy of itself inside a program folder of its own, which finds the
// answer to give here.
constexpr char answerVariable[] = "VELMORA_REPAIR_ANSWER";
constexpr int letterCount = 60;

QStringList keptCopies(const QString& folder) {
    return QDir(folder).entryList({"main.db.damaged-*"}, QDir::Files, QDir::Name);
}

// Inside the program folder: the window starts on the damaged register, the
// question is answered in advance, and the client runs until it ends by
// itself (No) or shows the register and has asked the service (Yes).
void answerTheQuestion(bool yes) {
    QStringList notices;
    setUserNoticeSink([&notices](const QString& notice) { notices << notice; });
    Question::answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
    const platform::SingleInstanceGuard guard(program::instanceName);
    MainWindow window(QString(), guard);
    ASSERT_TRUE(window.create());
    auto* registerView = window.findChild<RegisterView*>();
    auto* fundLabel = window.findChild<QLabel*>("FundLabel");
    ASSERT_TRUE(registerView && fundLabel);
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (registerView->model().rowCount() > 0 && !fundLabel->text().isEmpty()) QApplication::exit(0);
    });
    shown.start(100);
    QTimer::singleShot(60000, [] { QApplication::exit(99); });
    window.show();
    const int ended = QApplication::exec();

    ASSERT_EQ(Question::answeredTexts().size(), 1);
    const QString question = Question::answeredTexts().first();
    EXPECT_TRUE(question.contains("main.db")) << question.toStdString();
    EXPECT_TRUE(question.endsWith(Localisation::text("client_question_database_repair"))) << question.toStdString();
    const FolderLayout layout = FolderLayout::forProvider(
        platform::programFolder(), ProviderConfig::load(providerConfigPath(platform::programFolder())).providerId);
    if (yes) {
        EXPECT_EQ(ended, 0) << "the repaired register is shown";
        const QStringList copies = keptCopies(layout.appDataFolder);
        ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(notices.first().contains(layout.appDataFolder + copies.first())) << "the notice names the copy";
        // What the window lists is what the repaired file holds.
        Database repaired(layout.mainDb());
        EXPECT_EQ(registerView->model().rowCount(), repaired.queryValue("SELECT count(*) FROM Mailings"));
        window.close();
    } else {
        EXPECT_EQ(ended, 1) << "the client ends";
        EXPECT_EQ(registerView->model().rowCount(), 0);
    }
    setUserNoticeSink({});
    Question::resetAnswers();
}

TEST(RegisterRepairQuestionTest, YesRepairsBesideACopyAndNoLeavesTheFileAndEnds) {
    if (qEnvironmentVariableIsSet(answerVariable))
        return answerTheQuestion(qEnvironmentVariable(answerVariable) == "yes");

    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TestFolders folders;
        const QString program = folders.path("program/");
        const QString built = QStringLiteral(VELMORA_PROGRAM_DIR) + '/';
        copyFolder(built + "res", program + "res");
        // Nothing listens on port 1 of the loopback: the settings request is refused at once.
        QByteArray config = readFile(program + "res/global.ini");
        config.replace("https://127.0.0.1:8443", "https://127.0.0.1:1");
        QFile global(program + "res/global.ini");
        ASSERT_TRUE(global.open(QIODevice::WriteOnly | QIODevice::Truncate) && global.write(config) == config.size());
        global.close();
        copyProgram(QCoreApplication::applicationFilePath(), program + "velmora-repair-question");

        const FolderLayout layout =
            FolderLayout::forProvider(program, ProviderConfig::load(providerConfigPath(program)).providerId);
        QDir().mkpath(layout.appDataFolder);
        writeLoginDataWithoutKeyring(layout.velmoraIni(), {"demo", "geheim"});
        storeLetters(layout.mainDb(), layout.velmoraIni(), letterCount);
        ASSERT_TRUE(overwriteMiddlePage(layout.mainDb()));
        ASSERT_FALSE(HasFatalFailure());
        const QByteArray damaged = readFile(layout.mainDb());
        ASSERT_TRUE(findRegisterDamage(layout.mainDb()).has_value());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(answerVariable, yes ? "yes" : "no");
        environment.insert("VELMORA_REPAIR_DB", layout.mainDb());
        // No desktop keyring: the login data are read from Velmora.ini.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folders.path("no-session-bus"));
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program + "velmora-repair-question", {"--gtest_filter=RegisterRepairQuestionTest.*"});
        ASSERT_TRUE(client.waitForFinished(120000));
        const QString output = QString::fromUtf8(client.readAll());
        EXPECT_EQ(client.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();

        const QStringList copies = keptCopies(layout.appDataFolder);
        if (yes) {
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(readFile(layout.appDataFolder + copies.first()), damaged);
            EXPECT_FALSE(findRegisterDamage(layout.mainDb()).has_value());
        } else {
            EXPECT_TRUE(copies.isEmpty());
            EXPECT_EQ(readFile(layout.mainDb()), damaged);
        }
    }
}

}  // namespace
