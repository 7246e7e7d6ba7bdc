// Work run in the background behind a window: off the GUI thread, behind the
// disabled window and its dialog, cancelled through its progress, with its
// result, its exceptions and its calls into the GUI thread carried across.
#include "client/ui/BackgroundRun.h"
#include "client/ui/GuiThreadCall.h"
#include "client/ui/ProgressDialog.h"

#include "WidgetTestApplication.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

QPushButton* cancelButtonOf(QWidget& window) { return window.findChild<QPushButton*>("ProgressCancelButton"); }

TEST(BackgroundRunTest, WorkRunsOffTheGuiThreadBehindTheDisabledWindow) {
    QWidget window;
    window.show();
    struct Seen {
        QThread* workThread = nullptr;
        QThread* callThread = nullptr;
        bool windowEnabled = true;
        QString shownText;
        bool cancelUsable = false;
    };

    const Seen seen = runInBackground(&window, "Preise werden abgerufen", [&](const BackgroundProgress&) {
        Seen inside;
        inside.workThread = QThread::currentThread();
        callOnGuiThread([&] {
            inside.callThread = QThread::currentThread();
            inside.windowEnabled = window.isEnabled();
            const ProgressDialog* dialog = window.findChild<ProgressDialog*>();
            if (dialog && dialog->isVisible()) inside.shownText = dialog->progressText();
            const QPushButton* cancel = cancelButtonOf(window);
            inside.cancelUsable = cancel && cancel->isVisible() && cancel->isEnabled();
        });
        return inside;
    });

    EXPECT_NE(seen.workThread, QThread::currentThread());
    EXPECT_EQ(seen.callThread, QThread::currentThread());
    EXPECT_FALSE(seen.windowEnabled);
    EXPECT_EQ(seen.shownText, "Preise werden abgerufen");
    EXPECT_TRUE(seen.cancelUsable) << "the dialog's button works while its window is disabled";
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.findChild<ProgressDialog*>(), nullptr);
}

// The gauge follows the reported progress; Cancel makes the progress callback
// answer false, and the work ends on that.
TEST(BackgroundRunTest, CancelReachesTheWorkThroughItsProgress) {
    QWidget window;
    window.show();
    int gaugeAtCancel = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const ProgressDialog* dialog = window.findChild<ProgressDialog*>();
        if (!dialog || dialog->value() == 0) return;
        gaugeAtCancel = dialog->value();
        user.stop();
        QTest::mouseClick(cancelButtonOf(window), Qt::LeftButton);
    });
    user.start(20);

    const bool cancelled = runInBackground(&window, "Übertragung", [](const BackgroundProgress& progress) {
        const QDeadlineTimer patience(10000);
        while (progress(300, 1200) && !patience.hasExpired()) QThread::msleep(10);
        return !progress(300, 1200);
    });

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(gaugeAtCancel, 250) << "per mille of the expected bytes";
}

TEST(BackgroundRunTest, ExceptionsReachTheCaller) {
    QWidget window;
    EXPECT_THROW(runInBackground(&window, "Arbeit",
                                 [](const BackgroundProgress&) -> int { throw std::runtime_error("in the work"); }),
                 std::runtime_error);
    EXPECT_TRUE(window.isEnabled());

    const std::string caught = runInBackground(&window, "Arbeit", [](const BackgroundProgress&) {
        try {
            callOnGuiThread([] { throw std::runtime_error("in the call"); });
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    });
    EXPECT_EQ(caught, "in the call");
}

// A run started on the GUI thread while another one's work waits for it (a
// download after a question during an exchange) leaves the window disabled
// until the outer run ends.
TEST(BackgroundRunTest, NestedRunLeavesTheWindowToTheOuterOne) {
    QWidget window;
    const bool enabledAfterInnerRun = runInBackground(&window, "außen", [&](const BackgroundProgress&) {
        return callOnGuiThread([&] {
            runInBackground(&window, "innen", [](const BackgroundProgress&) {});
            return window.isEnabled();
        });
    });
    EXPECT_FALSE(enabledAfterInnerRun);
    EXPECT_TRUE(window.isEnabled());
}

}  // namespace
