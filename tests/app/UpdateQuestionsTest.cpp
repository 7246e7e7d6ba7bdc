// The update questions and what each answer leads to; the service is not
// reachable, so a started update fails the way a refused installer does.
#include "client/app/UpdateQuestions.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/service/SoftwareUpdate.h"
#include "client/ui/UserNotice.h"

#include "TestFolders.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// A service where nothing answers: port 1 of the loopback interface.
ProviderConfig unreachableService() {
    // The connection is refused instead of running into a timeout, so a started download fails
    // quickly.
    ProviderConfig provider;
    provider.providerId = "sandbox";
    provider.backendUrl = "https://127.0.0.1:1/client-software/backend";
    return provider;
}

// The folder paths end in "/" because file names are appended to them directly.
FolderLayout layoutIn(const TestFolders& folders) {
    FolderLayout layout;
    layout.appDataFolder = folders.path("appdata") + "/";
    layout.tempFolder = folders.path("temp") + "/";
    return layout;
}

// Runs the update questions without message boxes: answering() takes the place of the dialog, and
// the client's end is just counted. Members are initialised in the order they are declared, so
// folders comes before layout, http, provider and layout before update, and updateQuestions comes
// last because it is built from update and values.
class UpdateQuestionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
        QDir().mkpath(layout.appDataFolder);
        QDir().mkpath(layout.tempFolder);
        Log::setFolder(layout.appDataFolder);
        setUserNoticeSink([this](const QString& text) { notices << text; });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture is destroyed.
        setUserNoticeSink({});
        Log::setFolder(QString());
    }

    // Answers the questions in turn with the given buttons.
    UpdateQuestions::Ask answering() {
        // The queue is read when a question is asked, not when this function object is made, so a
        // test can set answers long after updateQuestions was built. With an empty queue the reply
        // is Abort, and the question is still recorded, so one too many shows up in the count.
        return [this](const QString& text, QMessageBox::StandardButtons buttons) {
            questions << text;
            offered << buttons;
            const QMessageBox::StandardButton answer = answers.empty() ? QMessageBox::Abort : answers.front();
            if (!answers.empty()) answers.pop_front();
            return answer;
        };
    }

    TestFolders folders;
    HttpClient http;
    ProviderConfig provider = unreachableService();
    FolderLayout layout = layoutIn(folders);
    SoftwareUpdate update{http, provider, layout, folders.path("update-key.pem"), {}};
    ServiceSettingsValues values;
    std::deque<QMessageBox::StandardButton> answers;
    QStringList questions;
    QList<QMessageBox::StandardButtons> offered;
    QStringList notices;
    int clientEnds = 0;
    UpdateQuestions updateQuestions{update, values, answering(), [this] { ++clientEnds; }};
};

// Steps the required version across the running one: 30008 is met and asks nothing, 30009 is not
// met and makes the update mandatory.
TEST_F(UpdateQuestionsTest, MandatoryUpdateStaysPendingUntilTheClientEnds) {
    values.set("minclientversion", "30008");
    EXPECT_FALSE(updateQuestions.mandatoryCheck());
    EXPECT_TRUE(questions.isEmpty());

    values.set("minclientversion", "30009");
    // One answer for each of the next two checks. Abort brings the upgrade notice but still
    // returns true, so the check stays unfulfilled and the second call asks again.
    answers = {QMessageBox::Abort, QMessageBox::Yes};
    EXPECT_TRUE(updateQuestions.mandatoryCheck());
    EXPECT_EQ(questions, QStringList{Localisation::text("client_text_update")});
    EXPECT_EQ(offered, (QList<QMessageBox::StandardButtons>{QMessageBox::Yes | QMessageBox::Abort}));
    EXPECT_EQ(notices, QStringList{Localisation::text("client_error_upgrade")});

    // Yes: the download fails, the user is told, and the client goes on.
    EXPECT_TRUE(updateQuestions.mandatoryCheck());
    // The end callback stays uncalled after a failed download, which is why clientEnds is still 0.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(notices.last(), Localisation::text("client_error_update_failed"));
    EXPECT_EQ(clientEnds, 0);

    // A later document that allows this version again does not lift it.
    values.set("minclientversion", "30008");
    // Once pending, the check returns true without a third question, even though 30008 passed at
    // the start of the test.
    EXPECT_TRUE(updateQuestions.mandatoryCheck());
    EXPECT_TRUE(updateQuestions.mandatoryPending());
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(UpdateQuestionsTest, DeclinedOptionalVersionIsNotAskedForAgain) {
    const QString question = Localisation::text("client_text_autoupdate_1") + '\n' +
                             Localisation::text("client_text_autoupdate_2") + "\n\n" +
                             Localisation::text("client_text_autoupdate_3");
    values.set("actclientversion", "30010");
    // Two answers for three calls: a third question would get Abort from the empty queue and make
    // the list of questions one entry too long.
    answers = {QMessageBox::Abort, QMessageBox::No};

    updateQuestions.optionalCheck();  // Abort: asked again next time
    updateQuestions.optionalCheck();  // No: declined
    updateQuestions.optionalCheck();
    EXPECT_EQ(questions, (QStringList{question, question}));
    EXPECT_EQ(offered[0], QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort);

    // The No applied to 30010 alone, so a higher version is offered again.
    values.set("actclientversion", "30011");
    answers = {QMessageBox::Yes};
    updateQuestions.optionalCheck();
    EXPECT_EQ(questions.size(), 3);
    // The failed download is the sole notice: unlike in the mandatory check, neither Abort nor No
    // tells the user anything here.
    EXPECT_EQ(notices, QStringList{Localisation::text("client_error_update_failed")});
    EXPECT_EQ(clientEnds, 0);
    EXPECT_FALSE(updateQuestions.mandatoryPending());
}

}  // namespace
