// A settings exchange with a service that holds its answer back, run behind a
// window through its background run: the window's event loop keeps answering,
// and the Cancel button ends the exchange at once, aborted, with nothing stored.
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/SettingsExchange.h"
#include "client/ui/BackgroundRun.h"
#include "client/ui/ProgressDialog.h"

#include "EventLoopHeartbeat.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "service/ScopedEnvironment.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ResponsiveExchangeTest, HeldExchangeKeepsTheWindowAnsweringAndEndsAtCancel) {
    ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
    Localisation::setLanguage("de");
    TestFolders folders;
    WithoutProxy withoutProxy;
    // The slash at the end is needed because file names are simply appended, as in the check for
    // settings.xml below.
    const QString appData = folders.path("appdata") + "/";
    QDir().mkpath(appData);
    Log::setFolder(appData);
    // The first two parts of the account are the credentials that request() passes below.
    SandboxProcess sandbox(folders.path("sandbox"), {"demo:geheim:12345"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.output().toStdString();
    // The hold is much longer than the two seconds before the click, so the exchange is still
    // waiting when Cancel is pressed.
    ASSERT_EQ(sandbox.control("/sandbox/hold", {{"seconds", "30"}}).status, 200);

    HttpClient http;
    http.setCaBundle(sandbox.caCertificate());
    ProviderConfig provider;
    provider.providerId = "sandbox";
    provider.backendUrl = sandbox.url("/client-software/backend");
    FolderLayout layout;
    layout.appDataFolder = appData;
    QWidget window;
    window.resize(640, 480);
    window.show();
    SettingsExchangeHooks hooks;
    // Hands each transfer to a background run and passes its progress on, which is the way Cancel
    // reaches the transfer. The window is captured by reference and declared before the exchange,
    // so it outlives it.
    hooks.transferRunner = [&window](const QString& text, const ServiceTransfer& transfer) {
        runInBackground(&window, text, [&](const BackgroundProgress& progress) { transfer(progress); });
    };
    ServiceSettingsValues values;
    SettingsExchange exchange(http, provider, layout, values, std::move(hooks));

    EventLoopHeartbeat heartbeat;
    // The user waits two seconds, then presses Cancel.
    qint64 cancelledAt = -1;
    bool windowDisabled = false;
    QString shownText;
    // Set up before request(), which does not return until the exchange ends. The timer can fire
    // only if the event loop runs meanwhile, so the click itself already depends on a responsive
    // window.
    QTimer::singleShot(2000, [&] {
        QPushButton* cancel = window.findChild<QPushButton*>("ProgressCancelButton");
        // A failed assertion leaves only this lambda. cancelledAt then stays -1, and the check
        // after the exchange stops the test.
        ASSERT_NE(cancel, nullptr);
        windowDisabled = !window.isEnabled();
        shownText = window.findChild<ProgressDialog*>()->progressText();
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelledAt = heartbeat.elapsed();
    });

    const SettingsExchangeResult result = exchange.request({"demo", "geheim"});
    // Read right after the return and from the same clock as cancelledAt, so that their difference
    // is the time from click to end.
    const qint64 endedAt = heartbeat.elapsed();
    heartbeat.stop();

    EXPECT_EQ(result.outcome, SettingsExchangeResult::Outcome::TransferFailed);
    EXPECT_EQ(result.transferError, HttpErrorKind::Aborted);
    ASSERT_GE(cancelledAt, 0);
    EXPECT_LT(endedAt - cancelledAt, 2000);
    // Covers the whole exchange: one long block of the event loop fails the test even if Cancel
    // worked.
    EXPECT_LT(heartbeat.longestGap(), 250);
    EXPECT_TRUE(windowDisabled);
    EXPECT_EQ(shownText, Localisation::text("client_text_retrieving_prices"));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(QFile::exists(appData + "settings.xml"));
    // The values passed to the exchange must stay empty as well, not just the file on disk.
    EXPECT_TRUE(values.text("fund").isEmpty());
    // The folder is set through a static call and would otherwise still point into this test's
    // folders for later tests.
    Log::setFolder(QString());
}

}  // namespace
