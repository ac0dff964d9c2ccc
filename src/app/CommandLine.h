#pragma once
#include "platform/Presenter.h"

namespace app {
// Parses the command line and plays: in a window made by openWindow, or headless when the
// factory is empty, --headless is given or no display can be had.
int RunCommandLine(int argc, char** argv, const platform::PresenterFactory& openWindow);
} // namespace app
