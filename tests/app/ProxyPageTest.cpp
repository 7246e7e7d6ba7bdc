/*
 * Runs the proxy settings page on its own: the tests fill it through showSettings or through child
 * widgets found by object name, then read the outcome from settings(), checkEnteredValues() or the
 * state of the widgets.
 */
#include "client/app/ProxyPage.h"
#include "client/ui/UserNotice.h"

#include "WidgetTestApplication.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

TEST(ProxyPageTest, ShowsAndReturnsTheSettingsWithTheirRules) {
    ProxyPage page;
    page.show();
    ProxySettings stored;
    stored.active = true;
    stored.autoconfig = false;
    stored.type = ProxyType::Socks5;
    stored.host = "proxy.example.org";
    stored.port = "1080";
    stored.user = "erika";
    stored.password = "geheim";
    page.showSettings(stored);
    EXPECT_EQ(page.settings(), stored);

    // The desktop's settings and the entered ones exclude each other.
    page.findChild<QRadioButton*>("ProxyAutoSettingsCheckBox")->setChecked(true);
    EXPECT_FALSE(page.findChild<QRadioButton*>("UseManualProxySettingsCheckBox")->isChecked());
    EXPECT_FALSE(page.findChild<QLineEdit*>("ProxHostEdit")->isEnabled());

    // SOCKS4 has no password.
    page.findChild<QRadioButton*>("UseManualProxySettingsCheckBox")->setChecked(true);
    page.findChild<QRadioButton*>("ProxyTypSOCKS4CheckBox")->setChecked(true);
    // isVisible() is also false for a child of a page that is not shown, so this check has meaning
    // only because page.show() ran first.
    EXPECT_FALSE(page.findChild<QLineEdit*>("ProxyPasswordEdit")->isVisible());
    // "geheim" was loaded above, so an empty password here shows that choosing SOCKS4 keeps it out
    // of the returned settings.
    EXPECT_TRUE(page.settings().password.isEmpty());
}

TEST(ProxyPageTest, AValueThatCannotWorkIsShownAndNotAccepted) {
    QStringList notices;
    // The sink refers to the local list, so it is reset at the end, before notices goes out of
    // scope.
    setUserNoticeSink([&](const QString& text) { notices << text; });
    ProxyPage page;
    page.show();
    page.findChild<QCheckBox*>("ActivateProxyCheckBox")->setChecked(true);
    page.findChild<QRadioButton*>("UseManualProxySettingsCheckBox")->setChecked(true);
    page.findChild<QLineEdit*>("ProxHostEdit")->setText("proxy.example.org");
    page.findChild<QLineEdit*>("ProxyPortEdit")->setText("80a");

    EXPECT_FALSE(page.checkEnteredValues());
    EXPECT_EQ(notices.size(), 1);

    page.findChild<QLineEdit*>("ProxyPortEdit")->setText("3128");
    EXPECT_TRUE(page.checkEnteredValues());
    setUserNoticeSink({});
}

}  // namespace
