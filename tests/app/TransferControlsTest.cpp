#include "client/app/TransferControls.h"

#include "client/base/Localisation.h"
#include "client/operations/Installation.h"
#include "client/register/widgets/RegisterView.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/ui/ProgressDialog.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "cli/SandboxProgramFolder.h"

#include <QLabel>
#include <QPushButton>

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
    ProgressDialog progress(&window);
    QLabel fundLabel(&window);
    QPushButton transferButton(Localisation::text("client_button_transfer"), &window);
    RegisterView registerView(&window);
    ServiceSettingsValues values;
    int loginAsked = 0;
    TransferControls controls(installation, values, window, progress, fundLabel, transferButton, registerView,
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

}  // namespace
