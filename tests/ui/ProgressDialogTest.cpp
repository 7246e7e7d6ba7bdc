// The progress dialog's gauge shows the operation's text as it is given.
#include "client/ui/ProgressDialog.h"

#include "WidgetTestApplication.h"

#include <QProgressBar>

#include <gtest/gtest.h>

#include <string>

namespace {

// What the gauge draws: QProgressBar's painting and accessibility take its text().
std::string shownText(const ProgressDialog& dialog) { return dialog.findChild<QProgressBar*>()->text().toStdString(); }

// QProgressBar puts the percentage, value and maximum in place of "%p", "%v"
// and "%m" of its text and knows no escape for them; a text is no format.
TEST(ProgressDialogTest, TextIsShownAsItIsGiven) {
    QWidget window;
    ProgressDialog dialog(&window);
    const QString texts[] = {"Brief %p wird übertragen", "%v von %m Briefen", "100 % fertig", "50%% %%p",
                             "Preise werden abgerufen"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        dialog.showProgress(10, text);
        dialog.setProgress(3);
        EXPECT_EQ(shownText(dialog), text.toStdString());
        dialog.setProgressText("Neu: " + text);
        EXPECT_EQ(shownText(dialog), "Neu: " + text.toStdString());
        EXPECT_EQ(dialog.progressText().toStdString(), "Neu: " + text.toStdString());
    }
}

}  // namespace
