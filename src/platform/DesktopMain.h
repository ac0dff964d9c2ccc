#pragma once

namespace platform {
// The program: parses the command line, opens the window (or runs headless) and plays.
int DesktopMain(int argc, char** argv);
} // namespace platform
