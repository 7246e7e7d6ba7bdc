/*
 * Captures a notice through the sink and reads the debug log back, to compare what is shown with
 * what is recorded.
 */
#include "client/base/Log.h"
#include "client/ui/UserNotice.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class UserNoticeTest : public ::testing::Test {
protected:
    TestFolders folders;
    // Initialised from folders, which must therefore be declared first.
    QString appData = folders.path("appdata/velmora/sandbox/");
    void SetUp() override {
        Log::setFolder(appData);
        Log::setDebugEnabled(true);
    }
    void TearDown() override {
        Log::setDebugEnabled(false);
        Log::setFolder(QString());
        // The sink refers to a local variable of the test, so it must not stay installed
        // afterwards.
        setUserNoticeSink({});
    }
};

TEST_F(UserNoticeTest, NoticeBreaksLinesButItsRecordKeepsTheMarker) {
    QString shown;
    setUserNoticeSink([&](const QString& text) { shown = text; });
    showUserNotice("Zeile eins\\r\\nZeile zwei");
    EXPECT_EQ(shown, "Zeile eins\r\nZeile zwei");
    QFile debug(appData + "debuglog.txt");
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    // The record keeps the marker as four plain characters; a real line break would give two lines
    // here.
    const QStringList lines = QString::fromUtf8(debug.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].endsWith(": Dem Anwender wird folgende Hinweismeldung angezeigt: \"Zeile eins\\r\\nZeile zwei\""));
}

}  // namespace
