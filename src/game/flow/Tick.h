#pragma once
#include <compare>

namespace game {

// A count of physics steps; compares as its int.
struct Tick {
    int raw = 0;
    constexpr Tick() = default;
    constexpr Tick(int v) : raw(v) {}
    constexpr operator int() const { return raw; }
    constexpr auto operator<=>(const Tick&) const = default;
};

} // namespace game
