// Names are typed by players: masking any text keeps its length and masking it again changes
// nothing.
#include "game/host/WordFilter.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string once = game::WordFilter::Clean(name);
    if (once.size() != name.size()) __builtin_trap();
    if (game::WordFilter::Clean(once) != once) __builtin_trap();
    return 0;
}
