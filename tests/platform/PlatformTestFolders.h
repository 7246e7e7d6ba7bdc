#pragma once

#include "QtTestApplication.h"
#include "TestFolders.h"

// TestFolders for the platform tests, which also need the application object
// (local sockets and folder watches run on its event loop).
class PlatformTestFolders : public TestFolders {
public:
    PlatformTestFolders() { ensureQtApplication(); }
};
