// The proxy and login passwords in a real desktop keyring (the GNOME keyring
// on a session bus of the test's own). A program of its own: the process
// talks to one session bus for its whole life, so the keyring is started once.
#include "client/service/ProxySettings.h"
#include "client/service/StoredLoginData.h"

#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

#include "KeyringTestSupport.h"
#include "PrivateKeyring.h"
#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PasswordKeyringTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keyringFolders = std::make_unique<TestFolders>();
        desktopKeyring = std::make_unique<PrivateKeyring>(keyringFolders->path("keyring"));
        testApplication();
    }
    static void TearDownTestSuite() {
        desktopKeyring.reset();
        keyringFolders.reset();
    }

    void SetUp() override {
        if (!desktopKeyring->failure().isEmpty()) GTEST_SKIP() << desktopKeyring->failure().toStdString();
        // The keyring's service may take a moment to appear on the bus.
        ASSERT_TRUE(
            waitFor([&] { return keyring.read("probe").status != PasswordKeyring::Status::Unreachable; }, 10000));
    }

    bool fileContains(const QByteArray& text) const {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    }

    static inline std::unique_ptr<TestFolders> keyringFolders;
    static inline std::unique_ptr<PrivateKeyring> desktopKeyring;
    TestFolders folders;
    const QString ini = folders.path("Velmora.ini");
    const PasswordKeyring keyring{"velmora-test"};
};

TEST_F(PasswordKeyringTest, ProxyPasswordLivesInTheKeyringNotInTheFile) {
    const QString password = QStringLiteral("Schlüssel-Bund 7");

    ProxySettings entered{true, false, ProxyType::Http, "proxy.example.org", "3128", "alice", password};
    EXPECT_TRUE(entered.save(ini, keyring, FileFallback::Refused));

    EXPECT_EQ(profile::readString(ini, "proxy_settings", "proxy_password"), "");
    EXPECT_EQ(profile::readString(ini, "proxy_settings", "proxy_password_in_keyring"), "1");
    EXPECT_FALSE(fileContains("Schl"));
    EXPECT_EQ(ProxySettings::load(ini, keyring), entered);

    // SOCKS4 has no password: the keyring's entry goes too.
    ProxySettings socks4 = entered;
    socks4.type = ProxyType::Socks4;
    EXPECT_TRUE(socks4.save(ini, keyring, FileFallback::Refused));
    EXPECT_EQ(ProxySettings::load(ini, keyring).password, "");
    EXPECT_EQ(profile::readString(ini, "proxy_settings", "proxy_password_in_keyring"), "0");
    EXPECT_EQ(keyring.read("proxy_settings/proxy_password@" + ini).status, PasswordKeyring::Status::NotFound);
}

TEST_F(PasswordKeyringTest, LoginPasswordLivesInTheKeyringNotInTheFile) {
    // A password once kept in the file moves to the keyring at the next save.
    profile::writeString(ini, "userdata", "password", password::encode("alt"));

    EXPECT_TRUE(storedlogin::save(ini, {"erika@example.org", "Brief-Post 9"}, keyring, FileFallback::Refused));

    EXPECT_EQ(profile::readString(ini, "userdata", "userid"), "erika@example.org");
    EXPECT_EQ(profile::readString(ini, "userdata", "password"), "");
    EXPECT_EQ(profile::readString(ini, "userdata", "password_in_keyring"), "1");
    EXPECT_FALSE(fileContains("Brief-Post"));
    EXPECT_EQ(storedlogin::load(ini, keyring).password, "Brief-Post 9");
    EXPECT_EQ(storedlogin::passwordPlace(ini), PasswordPlace::Keyring);

    // Another user's Velmora.ini has an entry of its own.
    const QString otherIni = folders.path("Velmora-max.ini");
    EXPECT_TRUE(storedlogin::save(otherIni, {"max@example.org", "anders"}, keyring, FileFallback::Refused));
    EXPECT_EQ(storedlogin::load(ini, keyring).password, "Brief-Post 9");
    EXPECT_EQ(storedlogin::load(otherIni, keyring).password, "anders");

    // Emptied login data leave nothing behind in the keyring.
    EXPECT_TRUE(storedlogin::save(ini, {"erika@example.org", ""}, keyring, FileFallback::Refused));
    EXPECT_EQ(keyring.read("userdata/password@" + ini).status, PasswordKeyring::Status::NotFound);
    EXPECT_EQ(storedlogin::load(ini, keyring).password, "");
}

}  // namespace
