/*
 * Drives two option windows through their child widgets, found by object name, and checks what
 * they hand back. The date window is given a current date, a latest date and a callback; the
 * notice window is shown through a flag in a command outcome and stores the user's choice in an
 * ini file. Checking a box or clicking a button here runs the same slots as a user's input.
 */
#include "client/base/Localisation.h"
#include "client/register/OptionCommands.h"
#include "client/register/widgets/OptionNoticeWindow.h"
#include "client/register/widgets/ProcessDateWindow.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ProcessDateWindowTest, TodayOrEarlierOpensAsSoonAsPossible) {
    // The dates in the table are relative to this value, so the cases hold on whatever day the
    // test runs.
    const QDate today = QDate::currentDate();
    const struct {
        const char* name;
        QDate current;
        bool later;
    } cases[] = {{"none", QDate(), false},
                 {"yesterday", today.addDays(-1), false},
                 {"today", today, false},
                 {"next week", today.addDays(7), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessDateWindow window(c.current, today.addDays(90), {});
        auto* later = window.findChild<QCheckBox*>("ErstVerarbeitenAmCheckBox");
        auto* picker = window.findChild<QDateEdit*>("ProcessDateDateTimePicker");
        EXPECT_EQ(later->isChecked(), c.later);
        EXPECT_EQ(picker->isEnabled(), c.later);
        // A date that is missing or not after today gives way to today in the picker, while today
        // plus seven days is kept.
        EXPECT_EQ(picker->date(), c.later ? c.current : today);
        EXPECT_EQ(picker->maximumDate(), today.addDays(90));
    }
}

TEST(ProcessDateWindowTest, AcceptHandsOverTheDateOrAsSoonAsPossible) {
    std::optional<QDate> handedOver;
    // On the heap because accepting deletes the window; a local object would be destroyed a second
    // time at the end of the test.
    auto* window = new ProcessDateWindow(QDate(), QDate::currentDate().addDays(90), [&](QDate d) { handedOver = d; });
    window->findChild<QCheckBox*>("ErstVerarbeitenAmCheckBox")->setChecked(true);
    window->findChild<QPushButton*>("ProcessDateAcceptButton")->click();  // closes and deletes the window
    // The optional tells a callback that did not run from one that was handed a null date.
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(*handedOver, QDate::currentDate().addDays(1)) << "ticking offers tomorrow";
}

TEST(OptionNoticeWindowTest, TickedCheckBoxSwitchesTheNoticeOff) {
    TestFolders folders;
    const QString ini = folders.path("Velmora.ini");
    QWidget mainWindow;
    OptionNoticeWindow* notice = OptionNoticeWindow::registeredMail(ini, "https://example.invalid/rl", &mainWindow);
    OptionNotices notices;
    notices.registeredMail = notice;
    CommandOutcome outcome;
    outcome.registeredMailNotice = true;

    notices.showFor(outcome);
    ASSERT_TRUE(notice->isVisible());
    notice->findChild<QCheckBox*>("DisableCertifiedMailWarningCheckRadioBox")->setChecked(true);
    notice->findChild<QPushButton*>()->click();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(profile::readBool(ini, "noticed", "certifiedmailwarning", false));

    // The same outcome asks for the notice again, so staying hidden comes from the user's choice
    // and not from a missing request.
    notices.showFor(outcome);
    EXPECT_FALSE(notice->isVisible()) << "switched off";
}

}  // namespace
