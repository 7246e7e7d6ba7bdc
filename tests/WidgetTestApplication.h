#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// Window tests run on the offscreen platform. The application lives as long as
// the test program's environment and ends before the exit handlers, which take
// away Qt's own globals (such as QTest's mouse) first; a static application
// would be destroyed after them and crash.
class WidgetTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application.reset(); }

private:
    int argc = 1;
    char name[12] = "widget_test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

inline ::testing::Environment* const widgetTestApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetTestApplication);
