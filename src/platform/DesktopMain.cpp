/*
 * Hands the command line and the desktop shell's factory to the app.
 */
#include "platform/DesktopMain.h"
#include "app/CommandLine.h"
#include "platform/DesktopShell.h"

namespace platform {
int DesktopMain(int argc, char** argv) { return app::RunCommandLine(argc, argv, DesktopShell::Factory()); }
} // namespace platform
