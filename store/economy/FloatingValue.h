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

    // Dollars and cents without a currency sign: 4000 is "40.00", -5 is "-0.05".
    std::string ToString() const {
        const long long v = CentValue;
        const long long a = std::llabs(v);
        std::string cents = std::to_string(a % 100);
        if (cents.size() < 2) cents = "0" + cents;
        return (v < 0 ? "-" : "") + std::to_string(a / 100) + "." + cents;
    }
};

inline constexpr auto JsonMembersOf(const FloatingValue*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"CentValue", &FloatingValue::CentValue}};
}

}  // namespace LumaroSimulator::Scripts
