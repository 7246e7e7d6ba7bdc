// The window on the offscreen platform with real jobs and real Ghostscript; the
// test answers the save dialog and records what the buttons open.
#include "printsmith/widgets/PrintsmithWindow.h"

#include "client/ui/UserNotice.h"
#include "common/ProfileFile.h"
#include "platform/SettlingFiles.h"
#include "printsmith/JobClaim.h"
#include "printsmith/widgets/SaveDialog.h"
#include "printsmith/widgets/Texts.h"

#include "QtPrinters.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "printsmith/PrintJobs.h"

#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Receives what the window opens with the desktop's default programs.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // In the order of opening, so a test can compare the whole list.
    QList<QUrl> urls;
public slots:
    // Has to be a slot, because QDesktopServices calls the handler by its method name, given as
    // "open" in SetUp.
    void open(const QUrl& url) { urls << url; }
};

using Answer = std::function<QString(const SaveDialogRequest&)>;

// Takes the path the window offers, like a user who just confirms the dialog.
const Answer acceptProposal = [](const SaveDialogRequest& request) { return request.proposedPath; };
// An empty path stands for a cancelled dialog.
const Answer cancel = [](const SaveDialogRequest&) { return QString(); };

// Sliding and growing in 1 ms steps; the countdown keeps its seconds unless a test shortens them.
constexpr WindowTiming quickSteps{1, 1000};

// Runs one window per test on a temporary program folder. SetUp prepares the files and redirects
// notices and opened URLs into members, run() claims a job and starts the window, and the tests
// then compare what was recorded with the files on disk.
class PrintsmithWindowTest : public ::testing::Test {
protected:
    TestFolders folders;
    // Handed to the window only in run(), so a test can still change it before that call.
    FolderLayout layout = FolderLayout::forProvider(folders.path("program") + '/', "sandbox");
    QString spool = layout.spoolFolder + "printsmith/";
    QString out = folders.path("out") + '/';
    QString job;
    QStringList notices;
    QList<SaveDialogRequest> asked;
    OpenedUrls opened;
    // Declared after the folders and the URL receiver, so it is destroyed before them and never
    // outlives the files it works on.
    std::unique_ptr<PrintsmithWindow> window;
    std::unique_ptr<QSignalSpy> ended;

    void SetUp() override {
        ASSERT_TRUE(writeJobFile(layout.programFolder + "res/global.ini", "[settings]\nproviderid=sandbox\n"));
        QDir().mkpath(out);
        QDir().mkpath(layout.appDataFolder);
        // Makes the output folder the stored save folder, from which the dialog request takes its
        // folder and its proposed path.
        profile::writeString(layout.velmoraIni(), "printsmith_settings", "savepath", out);
        setUserNoticeSink([this](const QString& text) { notices << text; });
        QDesktopServices::setUrlHandler("file", &opened, "open");
    }
    // The notice sink, the dialog answer and the URL handler are global and point into this
    // fixture. They have to be taken back before it is destroyed, or a later test would call into
    // a dead object.
    void TearDown() override {
        setUserNoticeSink({});
        setSaveDialogAnswer({});
        QDesktopServices::unsetUrlHandler("file");
    }

    // Claims a job titled as Word titles its print jobs and lets the window
    // work on it until the conversion has ended.
    void run(const QByteArray& content, const Answer& answer, WindowTiming timing = quickSteps) {
        // The ASSERT macros return from the function without a value, so run() has to be void and
        // leaves its results in members.
        ASSERT_TRUE(writeJobFile(spool + jobPrefix + "Microsoft Word - Angebot.ps", content));
        // With no settling time the file written a moment ago can be claimed by the single call
        // below.
        platform::SettlingFiles settling{std::chrono::milliseconds(0)};
        job = claimFirstJob(spool, settling).job;
        ASSERT_FALSE(job.isEmpty());
        // Records the request before answering it, so an empty list proves that the dialog was
        // never asked for.
        setSaveDialogAnswer([this, answer](const SaveDialogRequest& request) {
            asked << request;
            return answer(request);
        });
        window = std::make_unique<PrintsmithWindow>(layout, job, "/usr/bin/gs", timing);
        // Connected before start(), because the window can already end inside that call: the
        // cancelling test reads a count of 1 right after run().
        ended = std::make_unique<QSignalSpy>(window.get(), &PrintsmithWindow::ended);
        window->start();
    }

    // Finds a child by its object name and class; both have to match. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    template <typename T>
    T* control(const char* name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool resultShown() { return control<QPushButton>("CloseButton")->isVisible(); }
    // Waits for the button and the running countdown together, so size, position and label are
    // read only once both are there. The wait gives up after Qt's default of five seconds and
    // returns false.
    bool waitForResult() {
        return QTest::qWaitFor([this] { return resultShown() && control<QTimer>("CloseWindowTimer")->isActive(); });
    }
    QString storedSavePath() { return profile::readString(layout.velmoraIni(), "printsmith_settings", "savepath"); }
};

// The file checks come straight after run(), since the conversion is over by then. The result view
// needs the event loop to appear, so its checks wait for it.
TEST_F(PrintsmithWindowTest, ConvertsTheJobIntoTheChosenFileAndSlidesInWithTheResult) {
    run(postScriptLetter(), acceptProposal);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].folder, out);
    // The job was named jobPrefix + "Microsoft Word - Angebot.ps"; the printer's prefix, the Word
    // prefix and the extension are gone, which leaves "Angebot" plus ".pdf".
    EXPECT_EQ(asked[0].proposedPath, out + "Angebot.pdf");
    EXPECT_EQ(pdfText(out + "Angebot.pdf"), "Erika Mustermann Heidestraße 17 51147 Köln");
    EXPECT_FALSE(QFile::exists(job));
    EXPECT_EQ(storedSavePath(), out);
    EXPECT_EQ(window->windowTitle(), PrintsmithTexts::captionDone);

    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(control<QProgressBar>("Gauge")->isVisible());
    EXPECT_TRUE(control<QPushButton>("OpenPDFFileButton")->isVisible());
    EXPECT_TRUE(control<QPushButton>("OpenPDFPathButton")->isVisible());
    // The countdown step is 1000 ms here, so the label is read before the first tick and still
    // shows the full 20 seconds.
    EXPECT_EQ(control<QLabel>("Label3")->text(), "Fenster schließt sich in 20 Sekunden");
    EXPECT_TRUE(control<QLabel>("Label3")->isVisible());
    EXPECT_EQ(window->size(), QSize(194, 125));
    const QRect screen = window->screen()->geometry();
    const QRect workArea = window->screen()->availableGeometry();
    // The right edge is compared with the whole screen but the bottom with the work area, so the
    // window stays above a taskbar at the bottom. QRect's right() and bottom() are the last pixel
    // inside, on both sides of the comparison.
    EXPECT_EQ(window->frameGeometry().right(), screen.right());
    EXPECT_EQ(window->frameGeometry().bottom(), workArea.bottom());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(ended->count(), 0);
}

TEST_F(PrintsmithWindowTest, TheMouseOnTheWindowStopsTheCountdown) {
    run(pdfLetter(), acceptProposal);
    ASSERT_TRUE(waitForResult());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)));
    // sendEvent delivers the event before it returns, so the timer and the label can be checked
    // without waiting.
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(control<QTimer>("CloseWindowTimer")->isActive());
    EXPECT_FALSE(control<QLabel>("Label3")->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended->count(), 0);
}

TEST_F(PrintsmithWindowTest, TheCountdownEndsTheWindowAfterTwentyTicks) {
    // With 1 ms per tick the twenty ticks pass in a fraction of a second.
    run(pdfLetter(), acceptProposal, {1, 1});
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended->count() == 1; }));
    // The label goes from 20 down to 1 in nineteen ticks; the twentieth ends the window instead of
    // writing a 0.
    EXPECT_EQ(control<QLabel>("Label3")->text(), "Fenster schließt in 1 Sekunden");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(opened.urls.isEmpty());
}

// The button's object name also serves as the name of the test case, which has to consist of
// letters and digits.
struct ButtonCase {
    const char* button;
    bool opensFile;
    bool opensFolder;
};

// Adds the parameter to the existing fixture, so the plain tests above still run once and not once
// per button.
class ResultButtonTest : public PrintsmithWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ResultButtonTest, EachButtonEndsTheWindowAfterOpeningWhatItNames) {
    run(pdfLetter(), acceptProposal);
    ASSERT_TRUE(waitForResult());
    // The click is handled within this call, so the opened URLs and the end of the window can be
    // compared at once.
    QTest::mouseClick(control<QPushButton>(GetParam().button), Qt::LeftButton);

    QList<QUrl> expected;
    if (GetParam().opensFile) expected << QUrl::fromLocalFile(out + "Angebot.pdf");
    // Built without the trailing slash that the member "out" has, because QUrl compares paths
    // literally and the two would differ.
    if (GetParam().opensFolder) expected << QUrl::fromLocalFile(folders.path("out"));
    EXPECT_EQ(opened.urls, expected);
    EXPECT_EQ(ended->count(), 1);
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultButtonTest,
                         ::testing::Values(ButtonCase{"OpenPDFFileButton", true, false},
                                           ButtonCase{"OpenPDFPathButton", false, true},
                                           ButtonCase{"CloseButton", false, false}),
                         [](const auto& info) { return std::string(info.param.button); });

// The stored path was set in SetUp and has to survive, and no notice may appear: cancelling is not
// an error.
TEST_F(PrintsmithWindowTest, CancellingDeletesTheJobAndKeepsTheSavePath) {
    run(postScriptLetter(), cancel);
    EXPECT_EQ(ended->count(), 1);
    EXPECT_FALSE(QFile::exists(job));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
    EXPECT_EQ(storedSavePath(), out);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(PrintsmithWindowTest, AFailedConversionIsReportedAndTheJobDeleted) {
    run(brokenPostScript(), acceptProposal);
    EXPECT_EQ(notices, QStringList{PrintsmithTexts::conversionError});
    EXPECT_EQ(ended->count(), 1);
    EXPECT_FALSE(QFile::exists(job));
    // A failure ends the window without the result view, so there is neither a countdown nor a
    // button to wait for.
    EXPECT_FALSE(resultShown());
    EXPECT_FALSE(window->isVisible());
}

// An installer renames a file in res/ while the save dialog is open: the
// window ends, nothing is converted and the job stays claimed.
TEST_F(PrintsmithWindowTest, TheShutdownSignalDuringTheDialogLeavesTheClaimedJob) {
    // A folder other than the stored one, so that a save path remembered by mistake would show in
    // the check below.
    QDir().mkpath(folders.path("elsewhere"));
    // The answer plays both the installer and the user. It renames the file, runs the event loop
    // until the window has noticed and ended, and only then returns a path. The window has to
    // ignore that late choice: no PDF, no new save path, no notice.
    run(postScriptLetter(), [this](const SaveDialogRequest&) {
        QFile::rename(layout.programFolder + "res/global.ini", layout.programFolder + "res/global.ini.old");
        EXPECT_TRUE(QTest::qWaitFor([this] { return ended->count() == 1; }));
        return folders.path("elsewhere/Angebot.pdf");
    });
    EXPECT_EQ(ended->count(), 1);
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_FALSE(QFile::exists(folders.path("elsewhere/Angebot.pdf")));
    EXPECT_EQ(storedSavePath(), out);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(PrintsmithWindowTest, AnApplicationDataFolderThatCannotBeMadeEndsBeforeTheDialog) {
    // A plain file where a parent folder is needed makes creating the application data folder
    // fail.
    ASSERT_TRUE(writeJobFile(folders.path("plainfile"), "not a folder"));
    layout.appDataFolder = folders.path("plainfile/velmora/sandbox/");
    run(postScriptLetter(), acceptProposal);
    EXPECT_EQ(notices, QStringList{PrintsmithTexts::appDataFolderError(layout.appDataFolder)});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(ended->count(), 1);
    // The window gives up before it has dealt with the job, so the claimed file stays, unlike
    // after a cancelled dialog or a failed conversion.
    EXPECT_TRUE(QFile::exists(job));
}

}  // namespace

#include "PrintsmithWindowTest.moc"
