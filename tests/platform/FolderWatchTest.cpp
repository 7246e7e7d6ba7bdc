/*
 * Carries out real file operations in temporary folders and checks whether FolderWatch emits
 * changed() for them. Most operations stand in a table of cases: each prepares the folders, starts
 * the watch and then runs its steps, and each step is followed by a wait for a signal or for
 * silence. Between steps the signals are drained, so that each is counted for the step that caused
 * it. Two further tests cover bursts of changes and switching the watch or its folder.
 */
#include "PlatformTestFolders.h"

#include "platform/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::FolderWatch;

namespace {

// Waiting times: a change must be reported within the generous one; silence is
// accepted after the quiet one, several bursts' worth of time.
constexpr int reportWithinMs = 10000;
constexpr int quietMs = 500;

// Both folders are handed to every action. The outside one is not watched and serves as source or
// target when something is moved in or out.
struct Folders {
    QDir watched;
    QDir outside;
};

// Append creates a missing file but keeps the content of an existing one, so a second call is a
// pure content change. A failed ASSERT_TRUE leaves only this function, and the calling step goes
// on.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(content);
}

// Waits until no more signals come, then forgets them, so that a late signal of
// one step cannot pass for the signal of the next.
void settle(QSignalSpy& spy) {
    // wait() returns true as soon as a signal arrives, so each signal starts the quiet time anew.
    // The loop ends after one full quiet time without any.
    while (spy.wait(quietMs)) {
    }
    spy.clear();
}

// For a reported step at least one signal is enough; how many come is not checked.
struct Step {
    std::function<void(Folders&)> act;
    bool reported;
};

// prepare runs before the watch is started, so what it creates is not expected to be reported. The
// steps run in order on the same folders, and each builds on what the earlier ones left behind.
struct WatchCase {
    const char* name;
    bool includeSubfolders;
    std::function<void(Folders&)> prepare;
    std::vector<Step> steps;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const WatchCase& watchCase, std::ostream* out) { *out << watchCase.name; }

// Stands in for cases without preparation, as calling an empty std::function would throw.
void nothing(Folders&) {}

// The names become part of the test names, so they must be unique and consist of letters and
// digits. In several cases the first step creates or moves a subfolder and a later one writes into
// it: only that later signal shows that the subfolder itself is being watched.
const WatchCase watchCases[] = {
    {"CreateFile", false, nothing, {{[](Folders& f) { writeFile(f.watched.filePath("new.txt")); }, true}}},
    {"RenameFile",
     false,
     [](Folders& f) { writeFile(f.watched.filePath("a.txt")); },
     {{[](Folders& f) { f.watched.rename("a.txt", "b.txt"); }, true}}},
    {"DeleteFile",
     false,
     [](Folders& f) { writeFile(f.watched.filePath("a.txt")); },
     {{[](Folders& f) { f.watched.remove("a.txt"); }, true}}},
    {"MoveFileIn",
     false,
     [](Folders& f) { writeFile(f.outside.filePath("in.txt")); },
     {{[](Folders& f) { QFile::rename(f.outside.filePath("in.txt"), f.watched.filePath("in.txt")); }, true}}},
    {"MoveFileOut",
     false,
     [](Folders& f) { writeFile(f.watched.filePath("out.txt")); },
     {{[](Folders& f) { QFile::rename(f.watched.filePath("out.txt"), f.outside.filePath("out.txt")); }, true}}},
    {"ContentWriteIsIgnored",
     true,
     [](Folders& f) { writeFile(f.watched.filePath("a.txt")); },
     {{[](Folders& f) { writeFile(f.watched.filePath("a.txt"), "more content"); }, false}}},
    {"AttributeChangeIsIgnored",
     true,
     [](Folders& f) { writeFile(f.watched.filePath("a.txt")); },
     {{[](Folders& f) { QFile::setPermissions(f.watched.filePath("a.txt"), QFile::ReadOwner); }, false}}},
    {"WithoutSubfoldersOnlyTheFolderItselfCounts",
     false,
     [](Folders& f) { f.watched.mkdir("sub"); },
     {{[](Folders& f) { writeFile(f.watched.filePath("sub/f.txt")); }, false},
      {[](Folders& f) { f.watched.mkdir("new-sub"); }, true}}},
    {"ExistingSubfolder",
     true,
     [](Folders& f) { f.watched.mkpath("sub/deeper"); },
     {{[](Folders& f) { writeFile(f.watched.filePath("sub/deeper/f.txt")); }, true}}},
    {"SubfolderCreatedWhileWatching",
     true,
     nothing,
     {{[](Folders& f) { f.watched.mkdir("late"); }, true},
      {[](Folders& f) { writeFile(f.watched.filePath("late/f.txt")); }, true}}},
    {"NestedSubfoldersCreatedAtOnce",
     true,
     nothing,
     {{[](Folders& f) { f.watched.mkpath("a/b/c"); }, true},
      {[](Folders& f) { writeFile(f.watched.filePath("a/b/c/f.txt")); }, true}}},
    {"RenamedSubfolderIsFollowedUnderItsNewName",
     true,
     [](Folders& f) { f.watched.mkdir("sub"); },
     {{[](Folders& f) { f.watched.rename("sub", "moved"); }, true},
      {[](Folders& f) { f.watched.mkdir("moved/inner"); }, true},
      {[](Folders& f) { writeFile(f.watched.filePath("moved/inner/f.txt")); }, true}}},
    {"SubfolderMovedIn",
     true,
     [](Folders& f) { f.outside.mkpath("tree/deep"); },
     {{[](Folders& f) { QDir().rename(f.outside.filePath("tree"), f.watched.filePath("tree")); }, true},
      {[](Folders& f) { writeFile(f.watched.filePath("tree/deep/f.txt")); }, true}}},
    {"SubfolderMovedOutIsNoLongerWatched",
     true,
     [](Folders& f) { f.watched.mkdir("sub"); },
     {{[](Folders& f) { QDir().rename(f.watched.filePath("sub"), f.outside.filePath("sub")); }, true},
      {[](Folders& f) { writeFile(f.outside.filePath("sub/f.txt")); }, false}}},
    {"WatchedFolderDeleted", false, nothing, {{[](Folders& f) { QDir().rmdir(f.watched.path()); }, true}}},
};

class FolderWatchTest : public ::testing::Test {
protected:
    PlatformTestFolders folders;
    // Built from folders, which therefore has to be declared first.
    Folders dirs{QDir(folders.path("watched")), QDir(folders.path("outside"))};

    // A QDir only names a path. mkpath(".") creates the folder itself, which must exist before the
    // watch can be started on it.
    void SetUp() override {
        ASSERT_TRUE(dirs.watched.mkpath("."));
        ASSERT_TRUE(dirs.outside.mkpath("."));
    }
};

// The parameter is added in a class of its own, so that the tests without a table can use
// FolderWatchTest directly.
class FolderWatchCaseTest : public FolderWatchTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(FolderWatchCaseTest, ReportsFileNameChangesOnly) {
    const WatchCase& watchCase = GetParam();
    watchCase.prepare(dirs);
    FolderWatch watch;
    watch.setFolder(dirs.watched.path(), watchCase.includeSubfolders);
    ASSERT_TRUE(watch.setActive(true));
    // The spy is attached after the preparation and the start, so it records only what comes from
    // then on.
    QSignalSpy changed(&watch, &FolderWatch::changed);

    for (size_t index = 0; index < watchCase.steps.size(); ++index) {
        const Step& step = watchCase.steps[index];
        step.act(dirs);
        if (step.reported)
            EXPECT_TRUE(changed.wait(reportWithinMs)) << "step " << index << " must be reported";
        else
            EXPECT_FALSE(changed.wait(quietMs)) << "step " << index << " must not be reported";
        // One operation may cause several signals. Without this, a late one could satisfy the next
        // step or break its expected silence.
        settle(changed);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, FolderWatchCaseTest, ::testing::ValuesIn(watchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderWatchTest, BurstIsReportedAsFewSignals) {
    FolderWatch watch;
    watch.setFolder(dirs.watched.path(), true);
    ASSERT_TRUE(watch.setActive(true));
    QSignalSpy changed(&watch, &FolderWatch::changed);

    // The files are written without a pause. One signal per file would make 20, while the limit
    // below allows 3, so the watch has to gather changes.
    for (int index = 0; index < 20; ++index) writeFile(dirs.watched.filePath(QString("job%1.ps").arg(index)));

    ASSERT_TRUE(changed.wait(reportWithinMs));
    // Waits for the burst to end as settle() does, but keeps the recorded signals, because their
    // total is checked next.
    while (changed.wait(quietMs)) {
    }
    EXPECT_LE(changed.count(), 3);
}

TEST_F(FolderWatchTest, ReportsOnlyWhileActiveAndForTheCurrentFolder) {
    FolderWatch watch;
    QSignalSpy changed(&watch, &FolderWatch::changed);
    // Setting a missing folder is allowed; only the start fails, and the watch stays inactive. The
    // same object must then work once it gets a folder that exists.
    watch.setFolder(folders.path("missing"), false);
    EXPECT_FALSE(watch.setActive(true));
    EXPECT_FALSE(watch.isActive());

    watch.setFolder(dirs.watched.path(), false);
    ASSERT_TRUE(watch.setActive(true));
    writeFile(dirs.watched.filePath("one.txt"));
    EXPECT_TRUE(changed.wait(reportWithinMs));
    // The next check expects silence, so late signals for one.txt have to be gone before the watch
    // is stopped.
    settle(changed);

    watch.setActive(false);
    writeFile(dirs.watched.filePath("two.txt"));
    EXPECT_FALSE(changed.wait(quietMs)) << "an inactive watch is silent";

    // The next wait expects silence, so two.txt, written while the watch was off, must not be
    // reported belatedly either.
    ASSERT_TRUE(watch.setActive(true));
    // The folder is changed while the watch is running and setActive() is not called again. The
    // write to the old folder must stay silent and the one to the new folder must be reported.
    watch.setFolder(dirs.outside.path(), false);
    writeFile(dirs.watched.filePath("three.txt"));
    EXPECT_FALSE(changed.wait(quietMs)) << "the previous folder is no longer watched";
    writeFile(dirs.outside.filePath("four.txt"));
    EXPECT_TRUE(changed.wait(reportWithinMs)) << "an active watch moves to the new folder";
}

}  // namespace
