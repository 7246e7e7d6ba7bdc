/*
 * Passes login data from the login data page into the setup assistant, changes the password there
 * and saves. The edited values come back through the loginDataEntered signal, which the test
 * records with a spy.
 */
#include "client/app/LoginDataPage.h"
#include "client/app/SetupAssistant.h"

#include "WidgetTestApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The assistant starts from the login data page's values and hands back what
// the user entered when saved.
TEST(SetupAssistantTest, TakesAndReturnsTheLoginData) {
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 800, 600);
    LoginDataPage page;
    page.showLoginData({"erika@example.org", "alt"});
    SetupAssistant assistant(&mainWindow);
    // The spy records from its construction on, so it has to exist before the save button is
    // clicked.
    QSignalSpy entered(&assistant, &SetupAssistant::loginDataEntered);

    assistant.showWith(page.loginData());
    EXPECT_EQ(assistant.findChild<QLineEdit*>("UserNameEdit")->text(), "erika@example.org");
    assistant.findChild<QLineEdit*>("PasswordEdit")->setText("neu");
    assistant.findChild<QPushButton*>("SetupAssistentSaveButton")->click();

    EXPECT_FALSE(assistant.isVisible());
    ASSERT_EQ(entered.size(), 1);
    // The spy keeps signal arguments as QVariants: entered[0] is the first emission, and its
    // element 0 is the login data.
    const LoginData login = entered[0][0].value<LoginData>();
    EXPECT_EQ(login.userName, "erika@example.org");
    EXPECT_EQ(login.password, "neu");
    EXPECT_EQ(page.findChild<QLineEdit*>("PasswordEdit")->echoMode(), QLineEdit::Password);
}

}  // namespace
