#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts {

// An amount of in-game money in whole cents. In the save file: {"CentValue": cents}.
struct FloatingValue {
    std::int32_t CentValue = 0;

    FloatingValue() = default;
    FloatingValue(std::int32_t cents) : CentValue(cents) {}  // NOLINT: implicit from cents
    operator std::int32_t() const { return CentValue; }  // NOLINT: implicit to cents

    // "[-]D.CC": whole units, a point and two-digit cents, no currency sign.
    std::string GetCurrencyText() const {
        const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(CentValue));
        std::string cents = std::to_string(magnitude % 100);
        if (cents.size() < 2) cents.insert(0, "0");
        return std::string(CentValue < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
    }
    std::string ToString() const { return GetCurrencyText(); }
};

inline constexpr auto JsonMembersOf(const FloatingValue*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"CentValue", &FloatingValue::CentValue}};
}

}  // namespace LumaroSimulator::Scripts
