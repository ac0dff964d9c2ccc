// The stored HUD layout is text anyone can edit: whatever it holds, reading it must not crash, and
// every control it gives back must be finite, at least the smallest scale and inside its bounds;
// a layout written back from it must read back the same.
#include "game/menus/HudLayout.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using game::HudLayout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::vector<HudLayout::Entry> defaults{{{70, -70}, 1}, {{-270, -200}, 1}, {{-60, 200}, 1}};
    static const std::vector<HudLayout::Bounds> bounds{{{-150, -1230}, {2070, 150}},
                                                       {{-2020, -1180}, {100, 100}},
                                                       {{-2020, -585}, {100, 585}}};
    std::vector<HudLayout::Entry> loaded;
    if (!HudLayout::Parse(text, defaults, bounds, loaded)) return 0;
    if (loaded.size() != defaults.size()) std::abort();
    for (size_t i = 0; i < loaded.size(); ++i) {
        const HudLayout::Entry& e = loaded[i];
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y) || !std::isfinite(e.scale)) std::abort();
        if (e.scale < HudLayout::MinScale) std::abort();
        if (e.position.x < bounds[i].min.x || e.position.x > bounds[i].max.x) std::abort();
        if (e.position.y < bounds[i].min.y || e.position.y > bounds[i].max.y) std::abort();
    }
    std::vector<HudLayout::Entry> again;
    if (!HudLayout::Parse(HudLayout::Format(loaded), defaults, bounds, again) || again != loaded) std::abort();
    return 0;
}
