#include "client/app/TransferControls.h"

#include "client/base/Localisation.h"
#include "client/operations/Installation.h"
#include "client/register/widgets/RegisterView.h"
#include "client/service/ServiceSettingsValues.h"

#include "SandboxClient.h"
#include "SandboxProcess.h"
#include "EventLoopHeartbeat.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "cli/SandboxProgramFolder.h"
#include "service/ScopedEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>


namespace {

// The exchanges of the main window with a service that cannot be reached.
TEST(TransferControlsTest, AFailedSettingsRequestTurnsTheTransferButtonIntoAskingAgain) {
    TestFolders folders;
    const QString program = folders.path("program/");
    // Nothing listens on port 1 of the loopback: the connection is refused at once.
    ASSERT_TRUE(installCliForSandbox(program, "https://127.0.0.1:1"));
    Installation installation({[](const QString&) {}, QString(), program});
    ASSERT_TRUE(installation.open().ok());
    writeLoginDataWithoutKeyring(installation.folders().velmoraIni(), {"demo", "geheim"});

    QWidget window;
    QLabel fundLabel(&window);
    QPushButton transferButton(Localisation::text("client_button_transfer"), &window);
    RegisterView registerView(&window);
    ServiceSettingsValues values;
    int loginAsked = 0;
    TransferControls controls(installation, values, window, fundLabel, transferButton, registerView,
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
TEST(TransferControlsTest, AHeldSettingsRequestKeepsTheWindowAnsweringAndEndsAtCancel) {
    TestFolders folders;
    WithoutProxy withoutProxy;
    SandboxProcess sandbox(folders.path("sandbox"), {"--account", "demo:geheim:12345"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.output().toStdString();
    const QString program = folders.path("program/");
    ASSERT_TRUE(installCliForSandbox(program, sandbox.url(QString())));
    // The shipped provider configuration trusts the authority below the program folder.
    QDir().mkpath(program + "sandbox/tls");
    ASSERT_TRUE(QFile::copy(sandbox.caCertificate(), program + "sandbox/tls/ca.pem"));
    Installation installation({[](const QString&) {}, QString(), program});
    ASSERT_TRUE(installation.open().ok());
    writeLoginDataWithoutKeyring(installation.folders().velmoraIni(), {"demo", "geheim"});
    ASSERT_EQ(postFields(sandbox.url("/sandbox/hold"), sandbox.caCertificate(), {{"seconds", "30"}}).status, 200);

    QWidget window;
    window.resize(800, 600);
    QLabel fundLabel(&window);
    QPushButton transferButton(Localisation::text("client_button_transfer"), &window);
    RegisterView registerView(&window);
    window.show();
    ServiceSettingsValues values;
    TransferControls controls(installation, values, window, fundLabel, transferButton, registerView, {[] {}, {}, {}});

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
    EXPECT_FALSE(QFile::exists(installation.folders().appDataFolder + "settings.xml"));
}

}  // namespace
