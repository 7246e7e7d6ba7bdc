#include "platform/RunAndWait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RunAndWait, ReportsExitCodes) {
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "exit 0"}), 0);
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "kill -9 $$"}), -1);
    EXPECT_EQ(platform::runAndWait("/nonexistent/program", {}), -1);
}

// Arguments reach the program unchanged: no shell sees them.
TEST(RunAndWait, PassesArgumentsLiterally) {
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "[ \"$1\" = 'a b;$(x)' ]", "sh", "a b;$(x)"}), 0);
}

// A stop request ends a program that would never end by itself.
TEST(RunAndWait, StopRequestKillsTheProgram) {
    std::atomic<bool> stop = false;
    std::thread stopper([&] { stop = true; });
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "while :; do :; done"}, &stop), -1);
    stopper.join();
}

}  // namespace
