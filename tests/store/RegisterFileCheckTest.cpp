// When a register file is checked whole before it is opened: only when it may
// have changed since the program last closed it.
#include "client/store/RegisterFileCheck.h"

#include "CurrentDatabase.h"
#include "TestFolders.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

void appendTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// A file the program closed: no log beside it, its state kept.
void closeAsTheProgramDoes(const QString& path, const QString& ini) {
    {
        Database database = openCurrentDatabase(path, ini);
        database.execute("INSERT INTO Mailings (PageCount, Region, AddDateTime) VALUES (1, 0, '2027-01-04')");
    }
    ASSERT_FALSE(QFile::exists(writeAheadLogOf(path)));
    rememberClosedRegister(path);
}

TEST(RegisterFileCheck, OnlyAFileThatMayHaveChangedSinceTheProgramClosedItIsChecked) {
    const struct {
        const char* name;
        std::function<void(const QString& path, const QString& ini)> after;
        bool checked;
    } cases[] = {
        {"as the program closed it", [](const QString&, const QString&) {}, false},
        {"never closed by the program", [](const QString& path, const QString&) { QFile::remove(path + "-closed"); },
         true},
        {"bytes added behind its back", [](const QString& path, const QString&) { appendTo(path, "x"); }, true},
        {"replaced by a copy of itself",
         [](const QString& path, const QString&) {
             ASSERT_TRUE(QFile::copy(path, path + ".copy"));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + ".copy", path));
         },
         true},
        {"a log beside it that nobody holds",
         [](const QString& path, const QString&) { appendTo(writeAheadLogOf(path), QByteArray(32, '\0')); }, true},
        {"opened and closed again by the program", closeAsTheProgramDoes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolders folders;
        const QString path = folders.path("main.db");
        closeAsTheProgramDoes(path, folders.path("Velmora.ini"));
        c.after(path, folders.path("Velmora.ini"));
        EXPECT_EQ(registerNeedsCheck(path), c.checked);
    }
}

// While another program has the file open, its log is that program's: the file
// was checked when that program opened it.
TEST(RegisterFileCheck, AFileAnotherProgramHoldsOpenIsNotCheckedAgain) {
    TestFolders folders;
    const QString path = folders.path("main.db");
    closeAsTheProgramDoes(path, folders.path("Velmora.ini"));
    appendTo(writeAheadLogOf(path), QByteArray(32, '\0'));
    QProcess holder;
    holder.start("sh", {"-c", "exec 3<\"$0\"; echo open; exec sleep 30", path});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    EXPECT_FALSE(registerNeedsCheck(path));
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(registerNeedsCheck(path));
}

}  // namespace
