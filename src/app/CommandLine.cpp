#include "app/CommandLine.h"
#include <cstdio>

namespace app {
int RunCommandLine(int, char**, const PresenterFactory&) {
    std::puts("skycrew");
    return 0;
}
} // namespace app
