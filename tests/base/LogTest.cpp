/*
 * Writes through Log into a test folder and reads errorlog.txt and debuglog.txt back to check
 * their format, the debug switch and the behaviour when writing fails or two threads write. The
 * folder and the switch are state of the whole process, so the fixture sets both before each test
 * and resets them afterwards.
 */
#include "client/base/Log.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A missing file gives an empty list. Splitting "a\r\nb\r\n" yields "a", "b" and an empty rest,
// which is dropped; the check on the ending makes sure that no unfinished line is dropped instead.
QStringList logLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
    QStringList lines = text.split("\r\n");
    lines.removeLast();
    return lines;
}

class LogTest : public ::testing::Test {
protected:
    TestFolders folders;
    // Must stay declared after folders, since members are initialised in order of declaration.
    QString appData = folders.path("appdata/velmora/sandbox/");
    void SetUp() override {
        Log::setFolder(appData);
        Log::setDebugEnabled(false);
    }
    // Runs before the fixture's members are destroyed, so Log has let go of the test's folder by
    // then.
    void TearDown() override {
        Log::setDebugEnabled(false);
        Log::setFolder(QString());
    }
};

TEST_F(LogTest, LineFormat) {
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    EXPECT_EQ(Log::formatLine(afternoon, "Die SQL-Abfrage wurde durchgeführt."),
              "2024-03-05 14:07:09.123: Die SQL-Abfrage wurde durchgeführt.");
    // The time is left out exactly at midnight; one millisecond later it appears in full.
    EXPECT_EQ(Log::formatLine(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "x"), "2024-03-05: x");
    EXPECT_EQ(Log::formatLine(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 1)), "x"), "2024-03-05 00:00:00.001: x");
}

TEST_F(LogTest, ErrorLogAlwaysDebugLogOnlyWhenSwitchedOn) {
    Log::debug("unsichtbar");
    Log::error("Fehler eins");
    EXPECT_FALSE(QFile::exists(appData + "debuglog.txt"));
    const QStringList errors = logLines(appData + "errorlog.txt");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(": Fehler eins"));
    // The time is optional here because a line written exactly at midnight has none.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d\.\d{3})?: )").match(errors[0]).hasMatch());

    Log::setDebugEnabled(true);
    Log::error("Fehler zwei");
    const QStringList debug = logLines(appData + "debuglog.txt");
    // One line only: the message sent while the switch was off is not made up for.
    ASSERT_EQ(debug.size(), 1);
    EXPECT_TRUE(debug[0].endsWith(": Es wurde folgende Mitteilung in die Error-Log-Datei geschrieben: Fehler zwei"));
}

TEST_F(LogTest, RecreatesADeletedFolder) {
    Log::error("eins");
    ASSERT_TRUE(QDir(appData).removeRecursively());
    Log::error("zwei");
    // The first line went with the folder, so a count of one shows that the second call created
    // folder and file anew.
    EXPECT_EQ(logLines(appData + "errorlog.txt").size(), 1);
}

TEST_F(LogTest, ALineThatCannotBeWrittenIsSkipped) {
    // Run as root, permissions stop nothing: the folder cannot exist below a
    // regular file, and a folder in the place of a log file cannot be opened.
    const QString blocking = folders.path("blocking");
    // Opening for writing creates the file, and the temporary closes it at the end of the
    // statement.
    QFile(blocking).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        QString folder;
        QStringList foldersInThePlaceOfFiles;
    } cases[] = {
        {"folder below a regular file", blocking + "/velmora/sandbox/", {}},
        {"log files are folders", appData, {"errorlog.txt", "debuglog.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : c.foldersInThePlaceOfFiles) ASSERT_TRUE(QDir().mkpath(c.folder + name));
        Log::setFolder(c.folder);
        Log::setDebugEnabled(true);
        Log::error("verloren");
        Log::debug("auch verloren");
        // Asks for a regular file rather than mere existence, because in the second case a folder
        // of that name does exist.
        EXPECT_FALSE(QFileInfo(c.folder + "errorlog.txt").isFile());
        EXPECT_FALSE(QFileInfo(c.folder + "debuglog.txt").isFile());
    }

    // Once the folder can be written again, the lines that follow are kept.
    ASSERT_TRUE(QDir(appData).removeRecursively());
    Log::setFolder(appData);
    Log::error("wieder da");
    // Only the new line is there; the lost ones are not written later.
    const QStringList errors = logLines(appData + "errorlog.txt");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(": wieder da"));
}

TEST_F(LogTest, TwoThreadsWriteCompleteLines) {
    constexpr int perThread = 300;
    const QString longText(500, 'x');
    auto writer = [&](const QString& tag) {
        for (int i = 0; i < perThread; ++i) Log::error(tag + longText);
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    const QStringList lines = logLines(appData + "errorlog.txt");
    // Together with the check of each ending, the count of 600 exposes lost lines and lines
    // written into one another.
    ASSERT_EQ(lines.size(), 2 * perThread);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(": A" + longText) || line.endsWith(": B" + longText)) << line.left(40).toStdString();
}

}  // namespace
