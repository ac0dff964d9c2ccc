#include "platform/DesktopMain.h"
#include "app/CommandLine.h"

namespace platform {
int DesktopMain(int argc, char** argv) { return app::RunCommandLine(argc, argv, nullptr); }
} // namespace platform
