#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

// One row of the level table ("LevelUpData"). Row i is the step from level i to
// level i + 1: the shop leaves level i when its total XP reaches `requirement`, and
// the level-up panel then shows `level` (the level reached, i + 1) and the rewards.
class LevelUpData {
public:
    std::int32_t level = 0;
    std::int32_t requirement = 0;  // total XP, never an amount per level
    std::optional<std::string> featureUnlocked;  // reward lines separated by commas; none or empty: no rewards
};

inline constexpr auto JsonMembersOf(const LevelUpData*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"level", &LevelUpData::level}, JsonMember{"requirement", &LevelUpData::requirement},
                      JsonMember{"featureUnlocked", &LevelUpData::featureUnlocked}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
