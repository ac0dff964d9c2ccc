#pragma once
#include <cstdint>
#include <optional>

namespace game {

// Coin arithmetic: every sum saturates at the largest balance instead of overflowing.
class CoinMath {
public:
    static constexpr int32_t MaxCoins = 2147483647;

    // a + b in 64 bits, clamped to 0 … MaxCoins.
    static int32_t Add(int64_t a, int64_t b);
    // 2 × amount in 64 bits, clamped to 0 … MaxCoins.
    static int32_t Double(int64_t amount);
    // Coins earned since a flight began: balance − start, at least 0; a missing or negative
    // start counts as no start (nothing earned).
    static int32_t EarnedSince(int32_t balance, std::optional<int32_t> balanceAtStart);
    // Whole seconds left of a wait, rounded up and clamped to 0 … MaxCoins (a stored cooldown may
    // lie far beyond the int range, or be no number at all).
    static int32_t SecondsLeft(float remaining);
};

} // namespace game
