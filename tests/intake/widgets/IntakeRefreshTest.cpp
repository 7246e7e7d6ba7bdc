/*
 * Checks how the pending-jobs button makes room for itself among its neighbours, and how
 * intakeRefresh keeps the button and the recognition wizard in step with the files in the intake
 * folder. Jobs are plain files that the fixture creates and deletes on disk; a refresh then opens
 * or closes the wizard. The wizard's signals drive the button, and the test connects them itself.
 * At rest the button is hidden and its neighbours keep their original places.
 */
#include "client/base/Localisation.h"
#include "client/intake/widgets/IntakeRefresh.h"
#include "client/intake/widgets/PendingJobsButton.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/service/ServiceSettingsValues.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The lower left of the main window: balance line, transfer and preview
// buttons, and the pending-jobs button below them.
struct LowerLeftControls {
    // Declared first and so destroyed last: the child widgets are members too and must be gone
    // before their parent, which would otherwise delete them itself.
    QWidget area;
    QLabel fund{&area};
    QPushButton transfer{&area};
    QPushButton preview{&area};
    QPushButton pending{&area};
    // Built before the constructor body sets the geometries, so the resting positions cannot be
    // taken while this object is being constructed.
    PendingJobsButton button{pending, fund, transfer, preview};

    LowerLeftControls() {
        fund.setGeometry(0, 18, 420, 18);
        transfer.setGeometry(0, 38, 200, 26);
        preview.setGeometry(203, 38, 200, 26);
        // At rest this overlaps the transfer button, which reaches down to 38 + 26 = 64. Moved up
        // by 10 that button ends at 54 and leaves the row at 60 free.
        pending.setGeometry(0, 60, 200, 26);
        pending.hide();
    }
};

class IntakeRefreshTest : public ::testing::Test {
protected:
    TestFolders folders;
    FolderLayout layout;
    ServiceSettingsValues settings;

    static void SetUpTestSuite() {
        // Loaded once for the whole suite, as the texts are held statically and not per test.
        Localisation::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
    }

    void SetUp() override {
        layout.programFolder = QStringLiteral(VELMORA_PROGRAM_DIR "/");
        layout.appDataFolder = folders.path("appdata/");
        layout.intakePsFolder = folders.path("appdata/unprocessed/ps/");
        layout.intakePdfFolder = folders.path("appdata/unprocessed/pdf/");
        QDir().mkpath(layout.intakePsFolder);
        QDir().mkpath(layout.intakePdfFolder);
    }

    void addJobs(int count) {
        // Numbering starts at 0 on each call, so a second call reuses the same names and adds jobs
        // only after removeJobs. The files stay empty; their presence is enough to count.
        for (int i = 0; i < count; ++i) {
            QFile file(layout.intakePdfFolder + QString("Brief %1.pdf").arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Takes away the folder itself, not just its files. A refresh must cope with that, and the
    // folder has to be made again before addJobs can write.
    void removeJobs() { QDir(layout.intakePdfFolder).removeRecursively(); }
};

TEST_F(IntakeRefreshTest, PendingJobsButtonMovesItsNeighboursOnce) {
    LowerLeftControls controls;
    // The neighbours move up by 10 pixels: the balance line from 18 to 8, the two buttons from 38
    // to 28.
    controls.button.show(5);
    EXPECT_FALSE(controls.pending.isHidden());
    EXPECT_EQ(controls.pending.text(), Localisation::format("client_text_unprocessed_amount", {"5"}));
    EXPECT_EQ(controls.fund.y(), 8);
    EXPECT_EQ(controls.transfer.geometry(), QRect(0, 28, 200, 26));
    EXPECT_EQ(controls.preview.geometry(), QRect(203, 28, 200, 26));

    // Shown again: only the count changes.
    controls.button.show(7);
    EXPECT_EQ(controls.pending.text(), Localisation::format("client_text_unprocessed_amount", {"7"}));
    EXPECT_EQ(controls.transfer.y(), 28);

    // The second call must change nothing; moving back twice would put the balance line at 28
    // instead of 18.
    controls.button.hide();
    controls.button.hide();
    EXPECT_TRUE(controls.pending.isHidden());
    EXPECT_EQ(controls.fund.y(), 18);
    EXPECT_EQ(controls.transfer.geometry(), QRect(0, 38, 200, 26));
    EXPECT_EQ(controls.preview.geometry(), QRect(203, 38, 200, 26));
}

TEST_F(IntakeRefreshTest, AHundredJobsWidenTheButtons) {
    LowerLeftControls controls;
    // The count now has three digits. Both left buttons grow from 200 to 220, and the preview
    // button moves from 203 to 223 to keep its gap of 3.
    controls.button.show(100);
    EXPECT_EQ(controls.transfer.width(), 220);
    EXPECT_EQ(controls.pending.width(), 220);
    EXPECT_EQ(controls.preview.x(), 223);
    controls.button.hide();
    EXPECT_EQ(controls.transfer.width(), 200);
    EXPECT_EQ(controls.preview.x(), 203);
}

TEST_F(IntakeRefreshTest, WizardAndButtonFollowThePendingJobs) {
    LowerLeftControls controls;
    RecognitionWizard wizard({layout, "Velmora", QString()}, settings);
    // These two connections hide the button when the wizard opens and show it when the wizard
    // closes with jobs left. The check after wizard.close() depends on them, as no refresh runs in
    // between.
    QObject::connect(&wizard, &RecognitionWizard::shownForChoosing, [&] { controls.button.hide(); });
    QObject::connect(&wizard, &RecognitionWizard::closedWithJobsPending,
                     [&](int count) { controls.button.show(count); });

    // Nothing pending: nothing appears.
    intakeRefresh(wizard, controls.button);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(controls.pending.isHidden());

    // A new job opens the wizard; the button hides while the wizard is shown.
    addJobs(2);
    intakeRefresh(wizard, controls.button);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.jobCount(), 2);
    EXPECT_TRUE(controls.pending.isHidden());

    // Closing the wizard with jobs left shows the button with their count.
    wizard.close();
    EXPECT_FALSE(controls.pending.isHidden());
    EXPECT_EQ(controls.pending.text(), Localisation::format("client_text_unprocessed_amount", {"2"}));

    // The jobs deleted from outside while the wizard is closed: the button goes.
    removeJobs();
    intakeRefresh(wizard, controls.button);
    EXPECT_TRUE(controls.pending.isHidden());
    EXPECT_EQ(controls.transfer.y(), 38);

    // The last job deleted while the wizard is open closes the wizard.
    QDir().mkpath(layout.intakePdfFolder);
    addJobs(1);
    intakeRefresh(wizard, controls.button);
    ASSERT_TRUE(wizard.isVisible());
    removeJobs();
    // With no job left the wizard has to close without bringing the button back.
    intakeRefresh(wizard, controls.button);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(controls.pending.isHidden());
}

}  // namespace
