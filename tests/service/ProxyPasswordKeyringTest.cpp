// The proxy password in a real desktop keyring (the GNOME keyring on a
// session bus of the test's own). A program of its own: the process talks to
// one session bus for its whole life.
#include "client/service/ProxySettings.h"

#include "common/ProfileFile.h"

#include "KeyringTestSupport.h"
#include "PrivateKeyring.h"
#include "ProcessTestSupport.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ProxyPasswordKeyringTest, PasswordLivesInTheKeyringNotInTheFile) {
    TestFolders folders;
    const PrivateKeyring desktopKeyring(folders.path("keyring"));
    if (!desktopKeyring.failure().isEmpty()) GTEST_SKIP() << desktopKeyring.failure().toStdString();
    testApplication();
    const PasswordKeyring keyring("velmora-test");
    // The keyring's service may take a moment to appear on the bus.
    ASSERT_TRUE(waitFor([&] { return keyring.read("probe").status != PasswordKeyring::Status::Unreachable; }, 10000));
    const QString ini = folders.path("Velmora.ini");
    const QString password = QStringLiteral("Schlüssel-Bund 7");

    ProxySettings entered{true, false, ProxyType::Http, "proxy.example.org", "3128", "alice", password};
    entered.save(ini, keyring);

    EXPECT_EQ(profile::readString(ini, "proxy_settings", "proxy_password"), "");
    EXPECT_EQ(profile::readString(ini, "proxy_settings", "proxy_password_in_keyring"), "1");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Schl"));
    EXPECT_EQ(ProxySettings::load(ini, keyring), entered);

    // SOCKS4 has no password: the keyring's entry goes too.
    ProxySettings socks4 = entered;
    socks4.type = ProxyType::Socks4;
    socks4.save(ini, keyring);
    EXPECT_EQ(ProxySettings::load(ini, keyring).password, "");
    EXPECT_EQ(profile::readString(ini, "proxy_settings", "proxy_password_in_keyring"), "0");
    EXPECT_EQ(keyring.read("proxy_settings/proxy_password@" + ini).status, PasswordKeyring::Status::NotFound);
}

}  // namespace
