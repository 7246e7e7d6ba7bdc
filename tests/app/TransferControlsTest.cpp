#include "client/app/TransferControls.h"

#include "client/base/Localisation.h"
#include "client/operations/Installation.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/RegisterView.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/MigrationProgress.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"

#include "EventLoopHeartbeat.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "cli/SandboxProgramFolder.h"
#include "service/ScopedEnvironment.h"
#include "store/CurrentDatabase.h"
#include "store/StoredMailings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Old register files are not shown migrating here.
class SilentMigration : public MigrationProgress {
    void begin(const QString&) override {}
    void setValue(int) override {}
    void setText(const QString&) override {}
    void end() override {}
};

// The main window's half of the exchanges, on an installation whose
// provider configuration names the service, with the login data stored.
class TransferControlsTest : public ::testing::Test {
protected:
    TestFolders folders;
    WithoutProxy withoutProxy;
    const QString program = folders.path("program/");
    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<Installation> installation;
    QWidget window;
    QLabel fundLabel{&window};
    QPushButton transferButton{&window};
    RegisterView registerView{&window};
    ServiceSettingsValues values;

    void openInstallation(const QString& serviceUrl) {
        ASSERT_TRUE(installCliForSandbox(program, serviceUrl));
        installation = std::make_unique<Installation>(Installation::Options{[](const QString&) {}, QString(), program});
        ASSERT_TRUE(installation->open().ok());
        writeLoginDataWithoutKeyring(installation->folders().velmoraIni(), {"demo", "geheim"});
        transferButton.setText(Localisation::text("client_button_transfer"));
    }

    // The sandbox as the service, its authority trusted as the shipped
    // configuration trusts the one below the program folder, its answers held
    // for 30 s once the installation is open.
    void openOnHeldSandbox() {
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"), QStringList{"demo:geheim:100000"});
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        QDir().mkpath(program + "sandbox/tls");
        ASSERT_TRUE(QFile::copy(sandbox->caCertificate(), program + "sandbox/tls/ca.pem"));
        openInstallation(sandbox->url(QString()));
    }

    void holdAnswers() {
        ASSERT_EQ(sandbox->control("/sandbox/hold", {{"seconds", "30"}}).status, 200);
        window.resize(800, 600);
        window.show();
    }
};

// The exchanges of the main window with a service that cannot be reached.
TEST_F(TransferControlsTest, AFailedSettingsRequestTurnsTheTransferButtonIntoAskingAgain) {
    // Nothing listens on port 1 of the loopback: the connection is refused at once.
    openInstallation("https://127.0.0.1:1");
    ASSERT_FALSE(HasFatalFailure());
    int loginAsked = 0;
    TransferControls controls(*installation, values, window, fundLabel, transferButton, registerView,
                              {[&loginAsked] { ++loginAsked; }, {}, {}});

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        controls.requestServerSettings();
        EXPECT_EQ(transferButton.text(), Localisation::text("client_error_balance_again"));
        EXPECT_TRUE(transferButton.isEnabled());
        EXPECT_EQ(fundLabel.text(), Localisation::text("client_error_connect"));
        EXPECT_TRUE(window.isEnabled());
    }
    EXPECT_EQ(loginAsked, 0);
}

// The main window's settings request with a service that holds its answer
// for 30 s: the window keeps answering meanwhile, and Cancel ends the request
// at once, with the transfer button offering to ask again.
TEST_F(TransferControlsTest, AHeldSettingsRequestKeepsTheWindowAnsweringAndEndsAtCancel) {
    openOnHeldSandbox();
    holdAnswers();
    ASSERT_FALSE(HasFatalFailure());
    TransferControls controls(*installation, values, window, fundLabel, transferButton, registerView, {[] {}, {}, {}});

    EventLoopHeartbeat heartbeat;
    // The user waits two seconds, then presses Cancel.
    qint64 cancelledAt = -1;
    QString captionWhileAsking;
    QTimer::singleShot(2000, [&] {
        captionWhileAsking = transferButton.text();
        auto* cancel = window.findChild<QPushButton*>("ProgressCancelButton");
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelledAt = heartbeat.elapsed();
    });

    controls.requestServerSettings();
    const qint64 endedAt = heartbeat.elapsed();
    heartbeat.stop();

    ASSERT_GE(cancelledAt, 0);
    EXPECT_LT(endedAt - cancelledAt, 2000);
    EXPECT_LT(heartbeat.longestGap(), 250);
    EXPECT_EQ(captionWhileAsking, Localisation::text("client_text_balance_check"));
    EXPECT_EQ(transferButton.text(), Localisation::text("client_error_balance_again"));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(QFile::exists(installation->folders().appDataFolder + "settings.xml"));
}

// The transfer of a checked letter while the service holds its answer: the
// letter is composed and sent on a worker, the window keeps answering, and the
// upload window's cancel ends the transfer with the letter still unsent.
TEST_F(TransferControlsTest, AHeldUploadKeepsTheWindowAnsweringAndEndsAtCancel) {
    openOnHeldSandbox();
    ASSERT_FALSE(HasFatalFailure());
    copyFolder(QStringLiteral(VELMORA_PROGRAM_DIR "/media"), program + "media");
    const FolderLayout& layout = installation->folders();
    {
        Database db = openCurrentDatabase(layout.mainDb(), layout.velmoraIni());
        storeMailing(db, {1, 1, letterPdf("Brief", 1)});
        db.execute("UPDATE Mailings SET Recipient = 'Max Muster' || char(10) || '12345 Teststadt'");
        db.execute("UPDATE Mailings SET Selected = 1");
    }
    SilentMigration migration;
    ASSERT_TRUE(installation->openRegister(migration).outcome.ok());
    holdAnswers();
    ASSERT_FALSE(HasFatalFailure());
    registerView.attach(installation->database(), layout.mainDb(), values);
    registerView.loadRegister();
    ASSERT_EQ(registerView.model().checkedRows().size(), 1u);
    TransferControls controls(*installation, values, window, fundLabel, transferButton, registerView,
                              {[] {}, [](const UploadMailing&) {}, {}});
    controls.attachRegister();

    QStringList notices;
    setUserNoticeSink([&notices](const QString& notice) { notices << notice; });
    EventLoopHeartbeat heartbeat;
    // The user waits two seconds, then cancels in the upload window.
    qint64 cancelledAt = -1;
    QWidget* uploadWindow = nullptr;
    QTimer::singleShot(2000, [&] {
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            if (topLevel->objectName() == "Upload") uploadWindow = topLevel;
        ASSERT_NE(uploadWindow, nullptr);
        cancelledAt = heartbeat.elapsed();
        QTest::mouseClick(uploadWindow->findChild<QPushButton*>("ChancelUploadButton"), Qt::LeftButton);
    });
    Question::answerNext(QMessageBox::Yes);
    QTest::mouseClick(&transferButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cancelledAt >= 0 && window.isEnabled() && uploadWindow && !uploadWindow->isVisible(); }, 20000));
    heartbeat.stop();

    EXPECT_LT(heartbeat.elapsed() - cancelledAt, 3000);
    EXPECT_LT(heartbeat.longestGap(), 250);
    EXPECT_EQ(registerView.model().rowCount(), 1) << "the letter stays unsent";
    Question::resetAnswers();
    setUserNoticeSink({});
}

}  // namespace
