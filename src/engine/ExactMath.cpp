#include "engine/ExactMath.h"
#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>

namespace engine {

int64_t ExactMath::RoundedGrowth(int64_t value, uint32_t numerator, uint32_t denominator, int64_t exponent,
                                 uint32_t divisor, int64_t cap) {
    using boost::multiprecision::cpp_int;
    if (cap <= 0) return 0;
    if (denominator == 0 || divisor == 0 || numerator < denominator) return cap;
    value = std::max<int64_t>(0, value);
    exponent = std::max<int64_t>(0, exponent);
    if (value == 0) return 0;
    if (numerator == denominator) exponent = 0;
    if (exponent > 0) {
        // The result only grows with the exponent: past the step where it certainly exceeds the
        // cap there is nothing to compute. Two steps of margin cover the estimate's error.
        const double growth = std::log(static_cast<double>(numerator) / static_cast<double>(denominator));
        const double needed =
            std::log((static_cast<double>(cap) + 1.0) * static_cast<double>(divisor) / static_cast<double>(value));
        if (static_cast<double>(exponent) > needed / growth + 2.0) return cap;
    }
    const auto power = static_cast<unsigned>(exponent);
    const cpp_int top = cpp_int(value) * boost::multiprecision::pow(cpp_int(numerator), power);
    const cpp_int bottom = boost::multiprecision::pow(cpp_int(denominator), power) * divisor;
    // Positive, so halves away from zero is floor((2 top + bottom) ÷ (2 bottom)).
    const cpp_int rounded = (2 * top + bottom) / (2 * bottom);
    if (rounded >= cap) return cap;
    return rounded.convert_to<int64_t>();
}

} // namespace engine
