#include "game/progression/CoinMath.h"
#include <algorithm>
#include <cmath>

namespace game {

int32_t CoinMath::Add(int64_t a, int64_t b) {
    const int64_t sum = a + b; // both fit in 32 bits at the call sites, so 64 bits cannot overflow
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, MaxCoins));
}

int32_t CoinMath::Double(int64_t amount) { return Add(amount, amount); }

int32_t CoinMath::EarnedSince(int32_t balance, std::optional<int32_t> balanceAtStart) {
    if (!balanceAtStart || *balanceAtStart < 0) return 0;
    return static_cast<int32_t>(std::max<int64_t>(0, int64_t{balance} - *balanceAtStart));
}

int32_t CoinMath::SecondsLeft(float remaining) {
    // Clamped as a double: the float nearest to MaxCoins lies beyond the int range.
    const double up = std::ceil(static_cast<double>(remaining));
    if (!(up > 0.0)) return 0;
    return static_cast<int32_t>(std::min(up, static_cast<double>(MaxCoins)));
}

} // namespace game
