#pragma once
#include <cstdint>

namespace engine {

// Exact whole-number arithmetic for sums that must not drift in floating point (prices that grow
// by a fixed percentage per step).
class ExactMath {
public:
    // value × (numerator ÷ denominator)^exponent ÷ divisor, rounded to the nearest whole number
    // with halves away from zero, computed without any rounding on the way and clamped to
    // 0 … cap. Needs numerator ≥ denominator > 0 and divisor > 0 (else the answer is cap); a
    // negative value counts as 0 and a negative exponent as 0.
    static int64_t RoundedGrowth(int64_t value, uint32_t numerator, uint32_t denominator, int64_t exponent,
                                 uint32_t divisor, int64_t cap);
};

} // namespace engine
