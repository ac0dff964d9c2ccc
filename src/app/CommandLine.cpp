#include "app/CommandLine.h"
#include <cstdio>

namespace app {
int RunCommandLine(int, char**, const std::function<int()>&) {
    std::puts("skycrew");
    return 0;
}
} // namespace app
