#pragma once

// The client's process: single-instance guard, the main window's creation, show
// and message loop. Returns the process exit code.
int runClient(int argc, char* argv[]);
