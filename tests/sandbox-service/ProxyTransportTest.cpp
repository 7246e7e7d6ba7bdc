// Transfers to the sandbox service through real proxies on loopback, set up
// the way the proxy page saves them: each proxy's log shows it carried the
// request, and wrong credentials or a proxy that is not there fail at once.
#include "client/service/NetworkSettings.h"

#include "ProcessTestSupport.h"
#include "ProxyProcesses.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "service/ScopedEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString listPath = QStringLiteral("/client-software/destlist.csv");

// Each test starts its proxies, points the one HttpClient at them through the saved settings and
// fetches the same list from the sandbox. The proxies' own logs then tell whether the transfer
// really went that way, which a good answer alone would not show.
class ProxyTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"));
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // sandbox that did not start.
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        http.setCaBundle(sandbox->caCertificate());
        // The port is needed twice: as the only one tinyproxy may tunnel to, and to recognise the
        // sandbox in the proxies' logs.
        sandboxPort = QUrl(sandbox->url("/")).port();
    }

    QString proxyFolder(const QString& name) {
        const QString folder = folders.path(name);
        // The proxy classes write their configuration into the folder without creating it.
        QDir().mkpath(folder);
        return folder;
    }

    // Saves the settings as the proxy page does (which applies them) and fetches the country list.
    HttpResult fetchThrough(const ProxySettings& settings) {
        // The settings stay in force on http until the next save, so each call replaces those of
        // the call before.
        EXPECT_TRUE(network.save(settings, FileFallback::Allowed));
        return http.get(sandbox->url(listPath), 1024 * 1024);
    }

    // The first flag switches the proxy on, and the second, false here, keeps the desktop's
    // setting out, so the address and type given here count.
    static ProxySettings manual(ProxyType type, int port, const QString& user = {}, const QString& password = {}) {
        return {true, false, type, "127.0.0.1", QString::number(port), user, password};
    }

    // How many connections dante opened to the sandbox on behalf of its clients (by its log).
    int sandboxConnections(const DanteProcess& dante) const {
        // Counts the log lines for connections whose target is the sandbox. dante writes address
        // and port joined by a dot, so for port 8443 the line must end with " 127.0.0.1.8443".
        int count = 0;
        for (const QString& line : dante.log().split('\n'))
            if (line.contains("tcp/connect") && line.endsWith(QStringLiteral(" 127.0.0.1.%1").arg(sandboxPort)))
                ++count;
        return count;
    }

    // Declared first and so destroyed last, after the sandbox that works in one of these folders.
    TestFolders folders;
    WithoutProxy withoutProxy;
    std::unique_ptr<SandboxProcess> sandbox;
    int sandboxPort = 0;
    HttpClient http;
    // Has to stand after http and folders, because members are initialised in the order of their
    // declaration and this one uses both.
    NetworkSettings network{http, folders.path("Velmora.ini"), PasswordKeyring("velmora-test")};
};

// Uses one proxy that is open to all and one that wants a password, so that each log belongs to
// one kind of access.
TEST_F(ProxyTransportTest, HttpProxyCarriesTheTunnelAndChecksItsPassword) {
    if (proxyProgram("tinyproxy").isEmpty()) GTEST_SKIP() << "tinyproxy is not installed (scripts/setup installs it)";
    const TinyproxyProcess open(proxyFolder("open"), sandboxPort);
    const TinyproxyProcess guarded(proxyFolder("guarded"), sandboxPort, "alice", "Geheim-1");
    ASSERT_TRUE(open.isReady()) << open.log().toStdString();
    ASSERT_TRUE(guarded.isReady()) << guarded.log().toStdString();
    const QString tunnel = QStringLiteral("CONNECT 127.0.0.1:%1").arg(sandboxPort);

    const HttpResult plain = fetchThrough(manual(ProxyType::Http, open.port()));
    EXPECT_TRUE(plain.ok()) << plain.message.toStdString();
    EXPECT_TRUE(plain.body.startsWith("Belgien")) << plain.body.left(100).toStdString();
    EXPECT_TRUE(open.logShows(tunnel)) << open.log().toStdString();

    const HttpResult withPassword = fetchThrough(manual(ProxyType::Http, guarded.port(), "alice", "Geheim-1"));
    EXPECT_TRUE(withPassword.ok()) << withPassword.message.toStdString();
    EXPECT_TRUE(guarded.logShows("Established connection")) << guarded.log().toStdString();

    // Counted only after logShows has seen the line of the successful transfer; a line arriving
    // late would otherwise look like a tunnel for the wrong password.
    const qsizetype tunnelsBefore = guarded.log().count("Established connection");
    const HttpResult wrongPassword = fetchThrough(manual(ProxyType::Http, guarded.port(), "alice", "falsch"));
    // The refusal by the proxy counts as a network error, as no answer of the service was ever
    // received.
    EXPECT_EQ(wrongPassword.error, HttpErrorKind::Network) << wrongPassword.message.toStdString();
    EXPECT_TRUE(wrongPassword.body.isEmpty());
    EXPECT_EQ(guarded.log().count("Established connection"), tunnelsBefore) << guarded.log().toStdString();
}

TEST_F(ProxyTransportTest, SocksProxiesCarryTheConnection) {
    if (proxyProgram("danted").isEmpty()) GTEST_SKIP() << "dante-server is not installed (scripts/setup installs it)";
    // One dante serves all cases, so its log keeps growing and each case compares with the count
    // before it.
    const DanteProcess dante(proxyFolder("dante"));
    ASSERT_TRUE(dante.isReady()) << dante.log().toStdString();

    const struct {
        const char* name;
        ProxySettings settings;
    } cases[] = {
        {"SOCKS4", manual(ProxyType::Socks4, dante.port())},
        {"SOCKS4 with a user id", manual(ProxyType::Socks4, dante.port(), "velmora")},
        {"SOCKS5", manual(ProxyType::Socks5, dante.port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int connectionsBefore = sandboxConnections(dante);
        const HttpResult result = fetchThrough(c.settings);
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_TRUE(result.body.startsWith("Belgien"));
        // Waits for the log line, which may come after the transfer has ended. It also settles the
        // count for the next case, which could otherwise take this line for its own.
        EXPECT_TRUE(waitFor([&] { return sandboxConnections(dante) > connectionsBefore; }, 5000))
            << dante.log().toStdString();
    }
}

// dante checks a SOCKS5 user and password against the system's accounts.
TEST_F(ProxyTransportTest, Socks5ProxyChecksUserAndPassword) {
    if (proxyProgram("danted").isEmpty()) GTEST_SKIP() << "dante-server is not installed (scripts/setup installs it)";
    // The process id keeps test runs at the same time from wanting the same account: process 4321
    // uses "vmproxy4321".
    const QString user = QStringLiteral("vmproxy%1").arg(::getpid());
    // Made before dante and so removed after it has been stopped.
    const TemporaryAccount account(user, "Socken-5");
    if (!account.isUsable())
        GTEST_SKIP() << "SOCKS5 with user and password needs a local account made for it: "
                     << account.failure().toStdString();
    const DanteProcess dante(proxyFolder("dante"));
    ASSERT_TRUE(dante.isReady()) << dante.log().toStdString();

    const HttpResult right = fetchThrough(manual(ProxyType::Socks5, dante.port(), user, "Socken-5"));
    EXPECT_TRUE(right.ok()) << right.message.toStdString();
    // dante names the user it let through.
    EXPECT_TRUE(dante.logShows("username%" + user + "@")) << dante.log().toStdString();
    // This dante is new, so exactly one connection is expected. Once its line is there, the
    // unchanged count of 1 after the wrong password shows that dante opened no second connection.
    EXPECT_TRUE(waitFor([&] { return sandboxConnections(dante) == 1; }, 5000)) << dante.log().toStdString();

    // Only the password differs from the transfer before, so the failure can be put down to it.
    const HttpResult wrong = fetchThrough(manual(ProxyType::Socks5, dante.port(), user, "falsch"));
    EXPECT_EQ(wrong.error, HttpErrorKind::Network) << wrong.message.toStdString();
    EXPECT_EQ(sandboxConnections(dante), 1) << dante.log().toStdString();
}

// With the automatic setting the desktop's proxy (here: the environment's) carries the transfer.
TEST_F(ProxyTransportTest, DesktopProxyCarriesTheTransferWhenAutomatic) {
    if (proxyProgram("tinyproxy").isEmpty()) GTEST_SKIP() << "tinyproxy is not installed (scripts/setup installs it)";
    const TinyproxyProcess proxy(proxyFolder("tinyproxy"), sandboxPort);
    ASSERT_TRUE(proxy.isReady()) << proxy.log().toStdString();
    // The variable holds until the end of the test, so it is also set during the direct transfer
    // below.
    const ScopedEnvironment environment("https_proxy",
                                        qPrintable(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port())));

    // The manual fields name a SOCKS5 proxy on port 1, not the tinyproxy. The transfer can appear
    // in the tinyproxy's log only if the automatic flag outranks them.
    const HttpResult automatic = fetchThrough({true, true, ProxyType::Socks5, "127.0.0.1", "1", "", ""});
    EXPECT_TRUE(automatic.ok()) << automatic.message.toStdString();
    EXPECT_TRUE(proxy.logShows(QStringLiteral("CONNECT 127.0.0.1:%1").arg(sandboxPort))) << proxy.log().toStdString();

    // Switched off, the transfer goes directly, whatever the environment says.
    const qsizetype tunnelsBefore = proxy.log().count("CONNECT 127.0.0.1");
    // The automatic flag is still true here and https_proxy still set; the first flag alone has to
    // keep the proxy out.
    const HttpResult direct = fetchThrough({false, true, ProxyType::Http, "", "", "", ""});
    EXPECT_TRUE(direct.ok()) << direct.message.toStdString();
    EXPECT_EQ(proxy.log().count("CONNECT 127.0.0.1"), tunnelsBefore);
}

// A proxy that refuses connections, or takes them and never answers, ends the
// transfer at the connect timeout of 3 s, not at the read timeout of 300 s.
TEST_F(ProxyTransportTest, MissingOrSilentProxyFailsAtTheConnectTimeout) {
    const SilentListener silent;
    // The port was free a moment ago and nothing is started on it, so connections to it are
    // refused.
    const int closedPort = freeLoopbackPort();
    // The two kinds fail at different points. On the closed port the connection itself fails; at
    // the silent listener it opens, and the client then waits for the proxy's reply, so the limit
    // has to cover that exchange as well.
    const struct {
        const char* name;
        ProxySettings settings;
    } cases[] = {
        {"HTTP, nothing listening", manual(ProxyType::Http, closedPort)},
        {"SOCKS5, nothing listening", manual(ProxyType::Socks5, closedPort)},
        {"HTTP, silent", manual(ProxyType::Http, silent.port())},
        {"SOCKS4, silent", manual(ProxyType::Socks4, silent.port())},
        {"SOCKS5, silent", manual(ProxyType::Socks5, silent.port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Started anew in each case, so the limit applies to a single transfer.
        QElapsedTimer clock;
        clock.start();
        const HttpResult result = fetchThrough(c.settings);
        EXPECT_EQ(result.error, HttpErrorKind::Network) << result.message.toStdString();
        // The 60 seconds lie well between the two timeouts: a slow machine still passes at 3 s
        // plus some delay, while a wait of 300 s fails.
        EXPECT_LT(clock.elapsed(), 60000) << "the transfer waited for the read timeout";
    }
}

}  // namespace
