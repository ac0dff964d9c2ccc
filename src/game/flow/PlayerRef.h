#pragma once

namespace game {

// Names a player slot; everything in this game is owned by slot 0, and None (−1) is nobody.
struct PlayerRef {
    int playerId = -1;
    static const PlayerRef None;
    constexpr bool IsNone() const { return playerId < 0; }
    constexpr bool operator==(const PlayerRef&) const = default;
};

inline constexpr PlayerRef PlayerRef::None{-1};

} // namespace game
