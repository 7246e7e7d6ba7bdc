// Which proxy the settings and the desktop lead to, and how the desktop's
// proxy is read from the environment and from GNOME's settings.
#include "client/service/NetworkSettings.h"

#include "ScopedEnvironment.h"
#include "TestFolders.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

void PrintTo(const HttpProxy& p, std::ostream* out) {
    *out << "{kind " << int(p.kind) << ", " << p.host.toStdString() << ':' << p.port << ", " << p.user.toStdString()
         << '/' << p.password.toStdString() << ", except " << p.exceptions.toStdString() << '}';
}

void PrintTo(const SystemProxy& p, std::ostream* out) {
    *out << "{exists " << p.exists << ", enabled " << p.enabled << ", type " << int(p.type) << ", "
         << p.host.toStdString() << ':' << p.port << ", " << p.user.toStdString() << '/' << p.password.toStdString()
         << ", except " << p.exceptions.toStdString() << '}';
}

namespace {

using Kind = HttpProxy::Kind;

// The port is text, as typed, which lets cases pass "" or "80a". Host and credentials differ from
// the desktop's, so a result shows which side each value came from.
ProxySettings entered(ProxyType type, const QString& port, bool autoconfig = false) {
    return {true, autoconfig, type, "entered.example.org", port, "alice", "secret"};
}

SystemProxy desktop(ProxyType type, bool enabled = true) {
    return {true, enabled, type, "desktop.example.org", 8080, "", "", "localhost,.intern"};
}

// Two decisions are covered: which side is used, and which port. With autoconfig on, an existing
// desktop proxy is final: switched off or of type Unset it leads to Direct, not back to the
// entered proxy. Only a desktop without one lets the entered values through. An entered port that
// is no usable number becomes 3128 for HTTP and 1080 for SOCKS, so "99999" with Socks5 gives 1080.
TEST(ProxyChoiceTest, SettingsAndDesktopLeadToOneProxy) {
    const SystemProxy none;
    SystemProxy withCredentials = desktop(ProxyType::Http);
    withCredentials.user = "desk";
    withCredentials.password = "top";
    ProxySettings switchedOff = entered(ProxyType::Http, "3128");
    switchedOff.active = false;

    const struct {
        const char* name;
        ProxySettings settings;
        SystemProxy system;
        HttpProxy expected;
    } cases[] = {
        {"desktop's HTTP proxy",
         entered(ProxyType::Socks4, "1", true),
         desktop(ProxyType::Http),
         {Kind::Http, "desktop.example.org", 8080, "alice", "secret", "localhost,.intern"}},
        {"desktop's SOCKS proxy",
         entered(ProxyType::Http, "1", true),
         desktop(ProxyType::Socks5),
         {Kind::Socks5, "desktop.example.org", 8080, "alice", "secret", "localhost,.intern"}},
        {"desktop's credentials win",
         entered(ProxyType::Http, "1", true),
         withCredentials,
         {Kind::Http, "desktop.example.org", 8080, "desk", "top", "localhost,.intern"}},
        {"desktop's proxy switched off",
         entered(ProxyType::Http, "3128", true),
         desktop(ProxyType::Http, false),
         {Kind::Direct}},
        {"desktop's proxy of a kind the client lacks",
         entered(ProxyType::Http, "3128", true),
         desktop(ProxyType::Unset),
         {Kind::Direct}},
        {"automatic without a desktop proxy takes the entered one",
         entered(ProxyType::Http, "", true),
         none,
         {Kind::Http, "entered.example.org", 3128, "alice", "secret"}},
        {"switched off", switchedOff, desktop(ProxyType::Http), {Kind::Direct}},
        {"entered HTTP",
         entered(ProxyType::Http, "8081"),
         desktop(ProxyType::Socks5),
         {Kind::Http, "entered.example.org", 8081, "alice", "secret"}},
        {"entered HTTP, port with letters",
         entered(ProxyType::Http, "80a"),
         none,
         {Kind::Http, "entered.example.org", 3128, "alice", "secret"}},
        {"entered SOCKS4 without port",
         entered(ProxyType::Socks4, ""),
         none,
         {Kind::Socks4, "entered.example.org", 1080, "alice", "secret"}},
        {"entered SOCKS5, port out of range",
         entered(ProxyType::Socks5, "99999"),
         none,
         {Kind::Socks5, "entered.example.org", 1080, "alice", "secret"}},
        {"entered without a type", entered(ProxyType::Unset, "3128"), none, {Kind::Direct}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseProxy(c.settings, c.system).proxy, c.expected);
    }
}

// The page shows the proxy in use: the desktop's in place of the entered one.
TEST(ProxyChoiceTest, ThePageShowsTheValuesInUse) {
    // The desktop's type, host and port replace Socks4, entered.example.org and "1"; its number
    // 8080 becomes the text "8080". The desktop has no credentials, so alice and secret stay.
    const ProxySettings shown = chooseProxy(entered(ProxyType::Socks4, "1", true), desktop(ProxyType::Http)).inUse;
    EXPECT_EQ(shown, (ProxySettings{true, true, ProxyType::Http, "desktop.example.org", "8080", "alice", "secret"}));

    const ProxySettings kept = chooseProxy(entered(ProxyType::Socks4, "1"), desktop(ProxyType::Http)).inUse;
    EXPECT_EQ(kept, entered(ProxyType::Socks4, "1"));
}

TEST(SystemProxyTest, EnvironmentNamesTheProxyOfHttpsTransfers) {
    // Credentials have to be split before they are percent-decoded: us%40er:p%3Ass gives us@er and
    // p:ss, while decoding first would add a second @ and a second colon. The brackets around
    // fd00::1 do not belong to the host.
    const struct {
        QStringList variables;
        SystemProxy expected;
    } cases[] = {
        {{"https_proxy=http://proxy.example.org:8080"},
         {true, true, ProxyType::Http, "proxy.example.org", 8080, "", "", ""}},
        {{"HTTPS_PROXY=proxy.example.org:3128/"}, {true, true, ProxyType::Http, "proxy.example.org", 3128, "", "", ""}},
        {{"all_proxy=socks5h://socks.example.org"},
         {true, true, ProxyType::Socks5, "socks.example.org", 1080, "", "", ""}},
        {{"ALL_PROXY=socks4://socks.example.org:9050"},
         {true, true, ProxyType::Socks4, "socks.example.org", 9050, "", "", ""}},
        {{"https_proxy=http://us%40er:p%3Ass@[fd00::1]:3128", "no_proxy=localhost,.intern"},
         {true, true, ProxyType::Http, "fd00::1", 3128, "us@er", "p:ss", "localhost,.intern"}},
        {{"https_proxy=http://first.example.org:1", "all_proxy=socks5://second.example.org:2"},
         {true, true, ProxyType::Http, "first.example.org", 1, "", "", ""}},
        {{"https_proxy=https://tls.example.org:443"},
         {true, true, ProxyType::Unset, "tls.example.org", 443, "", "", ""}},
        {{"http_proxy=http://plain.example.org:80"}, {}},
        {{"https_proxy= "}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variables.join(' ').toStdString());
        QProcessEnvironment environment;
        // The name is the part before the first =, the value everything after it, so "https_proxy=
        // " inserts a value of one blank.
        for (const QString& variable : c.variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        EXPECT_EQ(environmentProxy(environment), c.expected);
    }
}

// GNOME's settings, written with gsettings into a settings file of the test's
// own (the keyfile back end needs no session bus).
class GnomeProxyTest : public ::testing::Test {
protected:
    // Runs after the members are built, so this first gsettings call already uses the keyfile back
    // end. list-keys fails for an unknown schema, which skips the test where GNOME's schemas are
    // missing.
    void SetUp() override {
        if (QStandardPaths::findExecutable("gsettings").isEmpty() || !gsettings({"list-keys", schema}))
            GTEST_SKIP() << "gsettings with the schema " << schema.toStdString() << " is not installed";
    }

    // A program that cannot start, crashes or outlasts waitForFinished's default 30 seconds counts
    // as failed. The child inherits the variables set by backend and configHome.
    bool gsettings(const QStringList& arguments) {
        QProcess process;
        process.start(QStandardPaths::findExecutable("gsettings"), arguments);
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // A failed ASSERT_TRUE leaves only this function, so the calling test goes on with the setting
    // unwritten.
    void set(const QString& child, const QString& key, const QString& value) {
        ASSERT_TRUE(gsettings({"set", schema + child, key, value})) << (child + ' ' + key).toStdString();
    }

    const QString schema = QStringLiteral("org.gnome.system.proxy");
    TestFolders folders;
    // The environment takes precedence over GNOME's settings, so a variable left set would hide
    // what the test writes.
    WithoutProxy withoutProxy;
    ScopedEnvironment backend{"GSETTINGS_BACKEND", "keyfile"};
    // Needs folders to be declared before it. The temporary behind qPrintable lives long enough,
    // because ScopedEnvironment keeps only the pointer to the name.
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", qPrintable(folders.path())};
};

TEST_F(GnomeProxyTest, ManualModeNamesTheHttpsProxyElseTheSocksProxy) {
    set("", "mode", "manual");
    set("", "ignore-hosts", "['localhost', '*.intern', '10.0.0.0/8']");
    set(".socks", "host", "socks.example.org");
    set(".socks", "port", "1081");
    // No HTTPS host is set yet, so the SOCKS server is taken. The ignored hosts are joined with
    // commas and *.intern loses its star, while the address range stays as it is.
    EXPECT_EQ(readSystemProxy(), (SystemProxy{true, true, ProxyType::Socks5, "socks.example.org", 1081, "", "",
                                              "localhost,.intern,10.0.0.0/8"}));

    set(".https", "host", "proxy.example.org");
    set(".https", "port", "8443");
    EXPECT_EQ(readSystemProxy(), (SystemProxy{true, true, ProxyType::Http, "proxy.example.org", 8443, "", "",
                                              "localhost,.intern,10.0.0.0/8"}));

    // The environment of the program comes first.
    const ScopedEnvironment environment("https_proxy", "http://env.example.org:3128");
    EXPECT_EQ(readSystemProxy().host, "env.example.org");
}

TEST_F(GnomeProxyTest, OtherModesGiveNoProxyInUse) {
    EXPECT_FALSE(readSystemProxy().exists) << "the default mode is none, without a server";

    set("", "mode", "none");
    set(".https", "host", "proxy.example.org");
    // Mode none with a server still gives exists, only not enabled. That keeps chooseProxy at
    // Direct; with exists false, automatic settings would use the entered proxy.
    const SystemProxy switchedOff = readSystemProxy();
    EXPECT_TRUE(switchedOff.exists);
    EXPECT_FALSE(switchedOff.enabled);

    set("", "mode", "auto");
    set("", "autoconfig-url", "http://wpad.example.org/proxy.pac");
    // The HTTPS host written above is still stored, yet mode auto reports no proxy at all, so
    // automatic settings fall back to the entered one.
    EXPECT_FALSE(readSystemProxy().exists);
}

}  // namespace
