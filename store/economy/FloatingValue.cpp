/*
 * Formats cents as decimal text and narrows 64-bit results to 32 bits.
 */
#include "store/economy/FloatingValue.h"

#include <cstdio>
#include <limits>

namespace LumaroSimulator::Scripts {

// For example, 3,000,000,000 cents becomes 2,147,483,647, while values already in range pass
// through unchanged.
std::int32_t FloatingValue::Saturate(std::int64_t cents) {
    constexpr std::int64_t LOW = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t HIGH = std::numeric_limits<std::int32_t>::max();
    if (cents < LOW) return static_cast<std::int32_t>(LOW);
    if (cents > HIGH) return static_cast<std::int32_t>(HIGH);
    return static_cast<std::int32_t>(cents);
}

std::string FloatingValue::GetCurrencyText() const {
    // In 64 bits, so the most negative amount has an absolute value too.
    const std::int64_t cents = CentValue;
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    char buffer[32];
    // The sign is printed apart because the division loses it for small amounts: -5 cents gives 0
    // and 05, hence "-0.05".
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                  static_cast<long long>(magnitude % 100));
    return buffer;
}

}  // namespace LumaroSimulator::Scripts
