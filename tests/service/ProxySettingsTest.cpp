// The proxy settings as Velmora.ini keeps them, the password's place without
// a keyring, and the checks of entered values.
#include "client/service/ProxySettings.h"

#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

#include "KeyringTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

// Has to be in the type's own namespace, where GoogleTest looks it up for failure messages; from
// the anonymous namespace below it would not be found.
void PrintTo(const ProxySettings& s, std::ostream* out) {
    *out << "{active " << s.active << ", auto " << s.autoconfig << ", type " << int(s.type) << ", "
         << s.host.toStdString() << ':' << s.port.toStdString() << ", " << s.user.toStdString() << '/'
         << s.password.toStdString() << '}';
}

void PrintTo(const ProxySettingsProblem& p, std::ostream* out) {
    *out << '{' << int(p.field) << ", " << p.message.toStdString() << '}';
}

namespace {

using Field = ProxySettingsProblem::Field;

class ProxySettingsTest : public ::testing::Test {
protected:
    // Declared first because members are initialized in this order and both withoutKeyring and ini
    // take its path.
    TestFolders folders;
    WithoutKeyring withoutKeyring{folders.path()};
    QString ini = folders.path("Velmora.ini");
    PasswordKeyring keyring{"velmora-test"};

    // Gives <missing> for a key that is absent, so a test can tell it from one stored with an
    // empty value.
    QString stored(const char* key) const { return profile::readString(ini, "proxy_settings", key, "<missing>"); }
};

TEST_F(ProxySettingsTest, WithoutAFileTheDesktopsProxyIsUsed) {
    // With type Unset there is no entered proxy to fall back on, so these defaults depend on what
    // the desktop names.
    const ProxySettings settings = ProxySettings::load(ini, keyring);
    EXPECT_TRUE(settings.active);
    EXPECT_TRUE(settings.autoconfig);
    EXPECT_EQ(settings.type, ProxyType::Unset);
    EXPECT_EQ(settings, ProxySettings());
}

// The cases write the same file in turn, so each save must also clear what the one before left:
// the SOCKS4 case reads back an empty password although the file held Pässwört just before. Where
// the two columns differ, a value does not survive: the SOCKS4 password, and the port "80a", which
// becomes empty rather than 80.
TEST_F(ProxySettingsTest, SavedSettingsReadBackAsStored) {
    const struct {
        const char* name;
        ProxySettings saved;
        ProxySettings readBack;
    } cases[] = {
        {"http with credentials",
         {true, false, ProxyType::Http, "proxy.example.org", "8080", "alice", "Gehe!m:1"},
         {true, false, ProxyType::Http, "proxy.example.org", "8080", "alice", "Gehe!m:1"}},
        {"socks5, Latin-1 password",
         {true, false, ProxyType::Socks5, "10.0.0.1", "1080", "bob", QString::fromUtf8("Pässwört")},
         {true, false, ProxyType::Socks5, "10.0.0.1", "1080", "bob", QString::fromUtf8("Pässwört")}},
        {"socks4 has no password",
         {true, false, ProxyType::Socks4, "socks.example.org", "1080", "carol", "secret"},
         {true, false, ProxyType::Socks4, "socks.example.org", "1080", "carol", ""}},
        {"a port that is not all digits is not stored",
         {true, false, ProxyType::Http, "proxy.example.org", "80a", "", ""},
         {true, false, ProxyType::Http, "proxy.example.org", "", "", ""}},
        {"switched off",
         {false, true, ProxyType::Http, "proxy.example.org", "3128", "", ""},
         {false, true, ProxyType::Http, "proxy.example.org", "3128", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.saved.save(ini, keyring, FileFallback::Allowed));
        EXPECT_EQ(ProxySettings::load(ini, keyring), c.readBack);
    }
}

TEST_F(ProxySettingsTest, WithoutKeyringThePasswordIsEncodedInAFileOnlyItsOwnerReads) {
    const QString password = QStringLiteral("Zugang-2024");
    const ProxySettings entered{true, false, ProxyType::Http, "proxy.example.org", "3128", "alice", password};
    // Not without the user's word: nothing at all is written then.
    EXPECT_FALSE(entered.save(ini, keyring, FileFallback::Refused));
    // A refused save has to stop before its first write, or a file with half of the settings would
    // remain.
    EXPECT_FALSE(QFile::exists(ini));

    ASSERT_TRUE(entered.save(ini, keyring, FileFallback::Allowed));

    EXPECT_EQ(stored("proxy_password"), password::encode(password));
    EXPECT_EQ(stored("proxy_password_in_keyring"), "0");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password.toUtf8()));
    // Keeps only the bits of group and others, so the owner's own rights do not matter; the
    // expected value is the empty set.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // These are the raw texts in the file: flags as 1 or 0 and the type as a number, 1 for HTTP.
    // Renumbering ProxyType would change what existing files mean.
    EXPECT_EQ(stored("active"), "1");
    EXPECT_EQ(stored("autoconfig"), "0");
    EXPECT_EQ(stored("type"), "1");
    EXPECT_EQ(stored("proxy_userid"), "alice");
}

TEST_F(ProxySettingsTest, ProblemsNameTheFieldAndTheReason) {
    // Builds the combination in which host, port and password are all checked. The last three
    // cases leave it: the host may be empty with autoconfig on or active off, and SOCKS4 accepts a
    // password outside Latin-1.
    const auto manual = [](const QString& host, const QString& port, const QString& password = {}) {
        return ProxySettings{true, false, ProxyType::Http, host, port, "alice", password};
    };
    // The expected fields are in the order host, port, password, because lists are compared
    // element by element. A port may be empty or 1 to 65535. A host may hold the colons of an IPv6
    // address such as fd00::1, but not those before a port or in a scheme. The password has to fit
    // Latin-1, which € (U+20AC) does not.
    const struct {
        const char* name;
        ProxySettings settings;
        QList<Field> fields;
    } cases[] = {
        {"host name and port", manual("proxy.example.org", "8080"), {}},
        {"IPv4 address, no port", manual("192.168.1.20", ""), {}},
        {"IPv6 address", manual("fd00::1", "3128"), {}},
        {"host name of another script", manual(QString::fromUtf8("proxy.bücher.example"), "3128"), {}},
        {"host with a blank", manual("proxy example.org", "8080"), {Field::Host}},
        {"host with a scheme", manual("http://proxy.example.org", "8080"), {Field::Host}},
        {"host with its port", manual("proxy.example.org:8080", ""), {Field::Host}},
        {"host missing", manual("", "8080"), {Field::Host}},
        {"port with letters", manual("proxy.example.org", "80a"), {Field::Port}},
        {"port 0", manual("proxy.example.org", "0"), {Field::Port}},
        {"port above 65535", manual("proxy.example.org", "65536"), {Field::Port}},
        {"password beyond Latin-1",
         manual("proxy.example.org", "8080", QString::fromUtf8("пароль")),
         {Field::Password}},
        {"everything wrong", manual("a b", "x", QString::fromUtf8("€")), {Field::Host, Field::Port, Field::Password}},
        {"no host needed for the desktop's proxy", {true, true, ProxyType::Http, "", "", "", ""}, {}},
        {"no host needed when switched off", {false, false, ProxyType::Http, "", "", "", ""}, {}},
        {"socks4 stores no password", {true, false, ProxyType::Socks4, "h", "1080", "u", QString::fromUtf8("€")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Field> fields;
        for (const ProxySettingsProblem& problem : c.settings.problems()) {
            fields << problem.field;
            EXPECT_FALSE(problem.message.isEmpty());
        }
        EXPECT_EQ(fields, c.fields);
    }
    const QList<ProxySettingsProblem> blank = manual("proxy example.org", "8080").problems();
    // Ends the test on a wrong count, since blank[0] on an empty list would be out of range.
    ASSERT_EQ(blank.size(), 1);
    EXPECT_TRUE(blank[0].message.contains("proxy example.org")) << blank[0].message.toStdString();
}

}  // namespace
