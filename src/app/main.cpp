#include "app/CommandLine.h"
#include "platform/DesktopShell.h"

// The program: the command line plays in a desktop window, or headless when none can be had.
int main(int argc, char** argv) { return app::RunCommandLine(argc, argv, platform::DesktopShell::Factory()); }
