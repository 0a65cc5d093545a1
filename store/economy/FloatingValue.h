#pragma once
#include <cstdint>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts {

// An amount of in-game money in whole cents. In the save file: {"CentValue": cents}.
struct FloatingValue {
    std::int32_t CentValue = 0;

    FloatingValue() = default;
    FloatingValue(std::int32_t cents) : CentValue(cents) {}  // NOLINT: implicit from cents
    operator std::int32_t() const { return CentValue; }  // NOLINT: implicit to cents
};

inline constexpr auto JsonMembersOf(const FloatingValue*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"CentValue", &FloatingValue::CentValue}};
}

}  // namespace LumaroSimulator::Scripts
