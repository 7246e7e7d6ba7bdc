// The software updates against the sandbox service: which version is asked
// for, and that only an installer whose signed manifest vouches for it is
// written and started.
#include "client/service/SoftwareUpdate.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/SettingsExchange.h"
#include "common/ProfileFile.h"
#include "platform/DeleteAtNextStart.h"

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "service/CancellingTransferRunner.h"
#include "service/ScopedEnvironment.h"

#include <QDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// A public key of a pair that is not the sandbox's.
void writeOtherPublicKey(const QString& path) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ASSERT_NE(key, nullptr);
    BIO* file = BIO_new_file(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PEM_write_bio_PUBKEY(file, key), 1);
    BIO_free(file);
    EVP_PKEY_free(key);
}

class SoftwareUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
        QDir().mkpath(appData);
        QDir().mkpath(tempFolder);
        Log::setFolder(appData);
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"));
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        http.setCaBundle(sandbox->caCertificate());
        provider.providerId = "sandbox";
        provider.backendUrl = sandbox->url("/client-software/backend");
        layout.appDataFolder = appData;
        layout.tempFolder = tempFolder;
    }
    void TearDown() override { Log::setFolder(QString()); }

    SoftwareUpdate makeUpdate(const QString& publicKey) {
        return SoftwareUpdate(
            http, provider, layout, publicKey,
            {[this](const QString& text) { events << "begin: " + text; }, [this] { events << "end"; }});
    }
    // The values of a settings exchange of the account with the sandbox.
    ServiceSettingsValues settingsOf(const QString& account) {
        ServiceSettingsValues values;
        SettingsExchange exchange(http, provider, layout, values, {});
        EXPECT_EQ(exchange.request({account, "geheim"}).outcome, SettingsExchangeResult::Outcome::Processed);
        return values;
    }
    QStringList writtenInstallers() const { return QDir(tempFolder).entryList(QDir::Files | QDir::Hidden); }

    TestFolders folders;
    WithoutProxy withoutProxy;
    QString appData = folders.path("appdata") + "/";
    QString tempFolder = folders.path("temp") + "/";
    QString marker = folders.path("marker.txt");
    // The sandbox's installer notes in this file that it ran.
    ScopedEnvironment markerVariable{"VELMORA_SANDBOX_UPDATE_MARKER", qPrintable(marker)};
    std::unique_ptr<SandboxProcess> sandbox;
    HttpClient http;
    ProviderConfig provider;
    FolderLayout layout;
    QStringList events;
};

TEST_F(SoftwareUpdateTest, SignedInstallerIsStartedAndTheClientIsToEnd) {
    const ServiceSettingsValues values = settingsOf("fault-mandatory");
    const std::optional<int> version = SoftwareUpdate::mandatoryVersion(values);
    ASSERT_EQ(version, 30009);
    SoftwareUpdate update = makeUpdate(sandbox->updatePublicKey());
    EXPECT_EQ(update.installerUrl(30009), sandbox->url("/client-software/autoupdates/sandbox_30009.upd"));

    const UpdateStart start = update.start(*version);

    ASSERT_TRUE(start.started) << start.reason.toStdString();
    EXPECT_FALSE(start.notice);
    EXPECT_TRUE(waitFor([&] { return readFile(marker) == "installed 30009\n"; })) << readFile(marker).toStdString();
    EXPECT_EQ(events, (QStringList{"begin: " + Localisation::text("client_text_update_progress"), "end"}));
    // The installer is the user's own program and goes at the next start.
    const QStringList installers = writtenInstallers();
    ASSERT_EQ(installers.size(), 1);
    struct stat installer {};
    ASSERT_EQ(stat(QFile::encodeName(tempFolder + installers[0]).constData(), &installer), 0);
    EXPECT_EQ(installer.st_mode & 0777, 0700u);
    platform::deletePendingFiles(appData);
    EXPECT_TRUE(writtenInstallers().isEmpty());
}

// Only an installer that a manifest signed by the provider vouches for, as
// the provider's update to the version announced, runs: whoever serves the
// update files can neither change it nor pass an older installer, validly
// signed in its day, off under a newer version's name.
TEST_F(SoftwareUpdateTest, InstallerNotVouchedForByItsManifestIsNeitherWrittenNorStarted) {
    const QString otherKey = folders.path("other-key.pem");
    writeOtherPublicKey(otherKey);
    const QString sandboxKey = sandbox->updatePublicKey();
    const struct {
        const char* account;  // the update the sandbox announces to it
        bool mandatory;
        QString publicKey;
        const char* reason;  // in the error log
    } cases[] = {
        {"fault-mandatory-rollback", true, sandboxKey, "Version 30007, angekündigt ist die Version 39004"},
        {"fault-optional-otherprovider", false, sandboxKey, "Anbieter \"not-sandbox\", nicht für \"sandbox\""},
        {"fault-mandatory-badsig", true, sandboxKey, "Signatur passt nicht"},
        {"fault-mandatory-short", true, sandboxKey, "Prüfsumme des Installationsprogramms passt nicht"},
        {"fault-optional-nosig", false, sandboxKey, "Manifest: HttpStatus"},
        {"fault-optional", false, otherKey, "Signatur passt nicht"},
        {"fault-mandatory", true, folders.path("missing-key.pem"), "fehlt oder ist nicht lesbar"},
        {"fault-mandatory", true, sandbox->caCertificate(), "fehlt oder ist nicht lesbar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.account + QStringLiteral(" ") + c.publicKey).toStdString());
        SoftwareUpdate update = makeUpdate(c.publicKey);
        const ServiceSettingsValues values = settingsOf(c.account);
        const std::optional<int> version =
            c.mandatory ? SoftwareUpdate::mandatoryVersion(values) : update.optionalVersion(values);
        ASSERT_TRUE(version);

        const UpdateStart start = update.start(*version);

        EXPECT_FALSE(start.started);
        ASSERT_TRUE(start.notice);
        EXPECT_EQ(*start.notice,
                  (ServiceNotice{"client_error_update_failed", Localisation::text("client_error_update_failed")}));
        EXPECT_TRUE(start.reason.contains(c.reason)) << start.reason.toStdString();
        EXPECT_TRUE(readFile(appData + "errorlog.txt").contains(c.reason));
        EXPECT_TRUE(writtenInstallers().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(SoftwareUpdateTest, UnknownOrOlderVersionOrNoServiceStartsNothing) {
    SoftwareUpdate update = makeUpdate(sandbox->updatePublicKey());
    const UpdateStart unknown = update.start(30010);
    EXPECT_FALSE(unknown.started);
    EXPECT_TRUE(unknown.reason.startsWith("Manifest: HttpStatus")) << unknown.reason.toStdString();

    // The sandbox's 30007 is validly signed as what it is: an older version.
    const UpdateStart older = update.start(30007);
    EXPECT_FALSE(older.started);
    EXPECT_TRUE(older.reason.endsWith("Die Version 30007 ist nicht neuer als diese (30008)."))
        << older.reason.toStdString();

    ASSERT_TRUE(sandbox->stop());
    const UpdateStart unreachable = update.start(30009);
    EXPECT_FALSE(unreachable.started);
    EXPECT_TRUE(unreachable.notice);
    EXPECT_TRUE(unreachable.reason.startsWith("Manifest: Network")) << unreachable.reason.toStdString();
    EXPECT_TRUE(writtenInstallers().isEmpty());
}

// The user cancels the download of an update the service holds back:
// nothing is written or started.
TEST_F(SoftwareUpdateTest, CancelledDownloadStartsNothing) {
    ASSERT_EQ(sandbox->control("/sandbox/hold", {{"seconds", "30"}}).status, 200);
    CancellingTransferRunner user;
    SoftwareUpdate update(http, provider, layout, sandbox->updatePublicKey(), {{}, {}, user.runner()});

    const UpdateStart start = update.start(30009);

    EXPECT_FALSE(start.started);
    EXPECT_TRUE(start.notice);
    EXPECT_TRUE(start.reason.startsWith("Manifest: Aborted")) << start.reason.toStdString();
    EXPECT_EQ(user.texts, QStringList{Localisation::text("client_text_update_progress")});
    EXPECT_TRUE(writtenInstallers().isEmpty());
    EXPECT_FALSE(QFile::exists(marker));
}

// Which update the service's values ask for, and the optional version the user declined.
TEST_F(SoftwareUpdateTest, VersionsAskedFor) {
    const struct {
        const char* name;
        QString minClientVersion, actClientVersion;
        std::optional<int> mandatory, optional;
    } cases[] = {
        {"this version", "30008", "30008", std::nullopt, std::nullopt},
        {"newer versions", "30009", "30010", 30009, 30010},
        {"older versions", "30007", "200", std::nullopt, std::nullopt},
        {"empty or no numbers", "", "neu", std::nullopt, std::nullopt},
    };
    SoftwareUpdate update = makeUpdate(sandbox->updatePublicKey());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceSettingsValues values;
        values.set("minclientversion", c.minClientVersion);
        values.set("actclientversion", c.actClientVersion);
        EXPECT_EQ(SoftwareUpdate::mandatoryVersion(values), c.mandatory);
        EXPECT_EQ(update.optionalVersion(values), c.optional);
    }

    // A declined version is not offered again; a later one is.
    ServiceSettingsValues values;
    values.set("actclientversion", "30010");
    update.decline(30010);
    EXPECT_EQ(profile::readInt(layout.velmoraIni(), "noticed", "actclientversion", 0), 30010);
    EXPECT_EQ(update.optionalVersion(values), std::nullopt);
    values.set("actclientversion", "30011");
    EXPECT_EQ(update.optionalVersion(values), 30011);
    EXPECT_TRUE(events.isEmpty());
}

}  // namespace
