// The trusted roots exported by the shipped script at start: used when the
// export succeeds, and peers still verified against the system's store when
// it fails.
#include "client/service/TrustedRoots.h"

#include "client/base/Log.h"

#include "ProcessTestSupport.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "service/ScopedEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The path is fetched only to bring about a TLS handshake: the tests look at whether the peer is
// accepted, not at the body.
const QString listPath = QStringLiteral("/client-software/destlist.csv");

// The helper must return void because ASSERT_TRUE leaves it with a plain return. That ends only
// this helper: the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class TrustedRootsTest : public ::testing::Test {
protected:
    // The folder is made before the log is pointed at it. A failed ASSERT here keeps the test body
    // from running, so the tests can use the sandbox without checking it again.
    void SetUp() override {
        QDir().mkpath(appData);
        Log::setFolder(appData);
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"));
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
    }
    // TearDown runs before the fixture's members are destroyed, so the log has let go of appData
    // before folders ends.
    void TearDown() override { Log::setFolder(QString()); }

    // Must stay above appData, whose initialiser calls folders.path(): members are initialised in
    // the order of their declaration.
    TestFolders folders;
    WithoutProxy withoutProxy;
    // The closing slash is needed because file names are appended directly, as in appData +
    // "sslrootca.crt".
    QString appData = folders.path("appdata") + "/";
    QString programFolder = VELMORA_PROGRAM_DIR "/";
    std::unique_ptr<SandboxProcess> sandbox;
    HttpClient http;
};

TEST_F(TrustedRootsTest, ExportedRootsVerifyThePeer) {
    // The sandbox's authority stands in for the machine's trust store.
    const ScopedEnvironment store("SSL_CERT_FILE", qPrintable(sandbox->caCertificate()));

    ASSERT_TRUE(useExportedTrustedRoots(http, programFolder, appData));

    EXPECT_EQ(readFile(appData + "sslrootca.crt"), readFile(sandbox->caCertificate()));
    // The test sets no CA bundle on http itself, so the request can succeed only through what
    // useExportedTrustedRoots() set up.
    const HttpResult result = http.get(sandbox->url(listPath));
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
}

// Whatever stops the export, the client keeps verifying peers, against the
// system's trust store, which does not know the sandbox's authority; an
// exported file of an earlier start is not used.
TEST_F(TrustedRootsTest, FailedExportStillVerifiesPeers) {
    writeFile(folders.path("no-certificates.pem"), "nothing but text\n");
    const struct {
        const char* name;
        QString store;
        QString programFolder;
    } cases[] = {
        {"trust store missing", folders.path("missing.pem"), programFolder},
        {"trust store without certificates", folders.path("no-certificates.pem"), programFolder},
        {"script missing", sandbox->caCertificate(), folders.path("empty-program-folder") + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(appData + "sslrootca.crt", readFile(sandbox->caCertificate()));
        // Each round starts with a client that would accept the sandbox. If a failed export left
        // this bundle in use, the request below would succeed instead of ending in a Tls error.
        http.setCaBundle(appData + "sslrootca.crt");
        const ScopedEnvironment store("SSL_CERT_FILE", qPrintable(c.store));

        EXPECT_FALSE(useExportedTrustedRoots(http, c.programFolder, appData));

        const HttpResult result = http.get(sandbox->url(listPath));
        EXPECT_EQ(result.error, HttpErrorKind::Tls) << result.message.toStdString();
        EXPECT_EQ(readFile(appData + "sslrootca.crt"), readFile(sandbox->caCertificate()))
            << "a failed export leaves the earlier file whole";
        // QDir::Hidden also lists names with a leading dot, so a partly written file left beside
        // the real one would show up.
        EXPECT_EQ(QDir(appData).entryList(QDir::Hidden | QDir::Files).filter("sslrootca"),
                  QStringList{"sslrootca.crt"});
    }
}

TEST_F(TrustedRootsTest, ScriptExportsTheSystemTrustStore) {
    const QString systemStore = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    if (!QFile::exists(systemStore)) GTEST_SKIP() << "this machine has no " << systemStore.toStdString();
    const ScopedEnvironment store("SSL_CERT_FILE", nullptr);

    ASSERT_TRUE(useExportedTrustedRoots(http, programFolder, appData));

    EXPECT_EQ(readFile(appData + "sslrootca.crt"), readFile(systemStore));
    // The export succeeded, yet the sandbox is refused, because its authority is not among the
    // system's roots.
    EXPECT_EQ(http.get(sandbox->url(listPath)).error, HttpErrorKind::Tls);
}

}  // namespace
