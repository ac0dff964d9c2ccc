#pragma once
#include <functional>

namespace app {
// Parses the command line and runs the game headless or, through openWindow, in a window.
// openWindow is supplied by the desktop shell; null means no window can be opened.
int RunCommandLine(int argc, char** argv, const std::function<int()>& openWindow);
} // namespace app
