#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts {

// An amount of in-game money in whole cents (4000 is forty dollars); negative amounts
// are allowed. In the save file: {"CentValue": cents}.
//
// Arithmetic is on the cents. A result outside the 32-bit range saturates at the
// nearest end of the range rather than wrapping, so no sum of prices or wallet change
// can be undefined or flip sign.
struct FloatingValue {
    std::int32_t CentValue = 0;

    FloatingValue() = default;
    FloatingValue(std::int32_t cents) : CentValue(cents) {}  // NOLINT: implicit from cents
    operator std::int32_t() const { return CentValue; }       // NOLINT: implicit to cents

    // Whole dollars and the cents left over, both truncated toward zero with the sign of the value.
    std::int32_t GetDollars() const { return CentValue / 100; }
    std::int32_t GetCents() const { return CentValue % 100; }

    // "40.00", "0.05", "-12.34": no currency sign, no digit grouping.
    std::string GetCurrencyText() const;
    std::string ToString() const { return GetCurrencyText(); }

    // Clamps a wide result into the 32-bit range.
    static std::int32_t Saturate(std::int64_t cents);

    friend FloatingValue operator+(FloatingValue a, FloatingValue b) {
        return Saturate(static_cast<std::int64_t>(a.CentValue) + b.CentValue);
    }
    friend FloatingValue operator-(FloatingValue a, FloatingValue b) {
        return Saturate(static_cast<std::int64_t>(a.CentValue) - b.CentValue);
    }
    friend FloatingValue operator-(FloatingValue a) { return Saturate(-static_cast<std::int64_t>(a.CentValue)); }
    friend FloatingValue operator*(FloatingValue a, std::int32_t b) { return Saturate(static_cast<std::int64_t>(a.CentValue) * b); }
    friend FloatingValue operator*(std::int32_t a, FloatingValue b) { return b * a; }
    // Truncated toward zero; a zero divisor gives 0.
    friend FloatingValue operator/(FloatingValue a, std::int32_t b) {
        return b == 0 ? FloatingValue(0) : FloatingValue(Saturate(static_cast<std::int64_t>(a.CentValue) / b));
    }
    friend FloatingValue operator/(std::int32_t a, FloatingValue b) {
        return b.CentValue == 0 ? FloatingValue(0) : FloatingValue(Saturate(static_cast<std::int64_t>(a) / b.CentValue));
    }
    friend auto operator<=>(FloatingValue a, FloatingValue b) { return a.CentValue <=> b.CentValue; }
    friend bool operator==(FloatingValue a, FloatingValue b) { return a.CentValue == b.CentValue; }

    // Mixed with plain cents (these pick the money form over the built-in int one).
    friend FloatingValue operator+(FloatingValue a, std::int32_t b) { return a + FloatingValue(b); }
    friend FloatingValue operator+(std::int32_t a, FloatingValue b) { return FloatingValue(a) + b; }
    friend FloatingValue operator-(FloatingValue a, std::int32_t b) { return a - FloatingValue(b); }
    friend FloatingValue operator-(std::int32_t a, FloatingValue b) { return FloatingValue(a) - b; }
    friend auto operator<=>(FloatingValue a, std::int32_t b) { return a.CentValue <=> b; }
    friend bool operator==(FloatingValue a, std::int32_t b) { return a.CentValue == b; }
};

struct FloatingValueHelper {
    static FloatingValue ToFloatingValue(std::int32_t value) { return FloatingValue(value); }
};

inline constexpr auto JsonMembersOf(const FloatingValue*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"CentValue", &FloatingValue::CentValue}};
}

}  // namespace LumaroSimulator::Scripts
