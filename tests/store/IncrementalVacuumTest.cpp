/*
 * Puts pages on the free list of a database file and checks how they are returned, first by direct
 * calls of incrementalVacuumStep, then through the VacuumTimer that repeats it. A step gives true
 * if it had pages to return and false if there were none or the file could not be opened.
 */
#include "client/store/IncrementalVacuum.h"
#include "client/store/VacuumTimer.h"

#include "QtPrinters.h"
#include "TestFolders.h"
#include "store/CurrentDatabase.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class IncrementalVacuumTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString path = folders.path("main.db");
    Database db = openCurrentDatabase(path, folders.path("Velmora.ini"));

    // Stores and deletes a blob, leaving about `pages` pages on the free list.
    qint64 freePages(int pages) {
        db.execute("CREATE TABLE Scratch (Data BLOB)");
        // Approximate, since overflow pages hold slightly less than 4096 bytes of data.
        db.addBlobParameter(":Data", QByteArray(pages * 4096, 'x'));
        db.execute("INSERT INTO Scratch (Data) VALUES (:Data)");
        db.execute("DROP TABLE Scratch");
        return freeListCount();
    }
    qint64 freeListCount() { return db.queryValue("PRAGMA freelist_count"); }
};

TEST_F(IncrementalVacuumTest, EachStepReturnsAtMostATenMegabyteShareUntilTheFreeListIsEmpty) {
    const qint64 initial = freePages(6000);
    // Between two and three shares, so the third step is a partial one: it empties the list and
    // still gives true, and the fourth gives false.
    ASSERT_GT(initial, 2 * vacuumStepPages);
    ASSERT_LT(initial, 3 * vacuumStepPages);

    EXPECT_TRUE(incrementalVacuumStep(path));
    EXPECT_EQ(freeListCount(), initial - vacuumStepPages);
    EXPECT_TRUE(incrementalVacuumStep(path));
    EXPECT_EQ(freeListCount(), initial - 2 * vacuumStepPages);
    EXPECT_TRUE(incrementalVacuumStep(path));
    EXPECT_EQ(freeListCount(), 0);
    EXPECT_FALSE(incrementalVacuumStep(path)) << "an empty free list switches the timer off";
}

TEST_F(IncrementalVacuumTest, TimerRestsWhileARunIsActiveAndStopsWhenNothingIsFree) {
    int argc = 1;
    char name[] = "store_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);  // timers need one
    freePages(100);
    bool busy = true;
    // busy is captured by reference, so changing it below reaches the timer without a new one.
    VacuumTimer timer(path, [&] { return busy; });
    timer.start();

    // Called directly, so no event loop has to run.
    timer.tick();
    EXPECT_TRUE(timer.isActive());
    EXPECT_GT(freeListCount(), 0) << "nothing changes during a run";

    busy = false;
    timer.tick();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(freeListCount(), 0);
    // The tick that emptied the list kept the timer active; it takes one more, finding nothing, to
    // stop it.
    timer.tick();
    EXPECT_FALSE(timer.isActive());
}

TEST_F(IncrementalVacuumTest, AnUnopenableDatabaseSwitchesTheTimerOff) {
    EXPECT_FALSE(incrementalVacuumStep(folders.path("missing/main.db")));
}

}  // namespace
