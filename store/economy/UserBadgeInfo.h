#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts::Runtime::BadgeModule {

// Active badge ids ("badgeInfo"), in the order added, each at most once.
struct UserBadgeInfo {
    std::optional<std::vector<std::int32_t>> Badges;

    bool operator==(const UserBadgeInfo&) const = default;
};

inline constexpr auto JsonMembersOf(const UserBadgeInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"Badges", &UserBadgeInfo::Badges}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::BadgeModule
