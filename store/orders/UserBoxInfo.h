#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"
#include "framework/persistence/UserTransformInfo.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// Boxes lying in the world ("userBoxInfo"), in the order of the box registry.
struct UserBoxInfo {
    struct BoxInfo {
        bool IsBoxOpen = false;
        std::int32_t BoxId = 0;         // template "Boxes/OrderBox_{BoxId}"
        std::int32_t ProductCount = 0;
        std::int32_t ProductId = 0;
        KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo userTransformInfo;

        bool operator==(const BoxInfo&) const = default;
    };

    std::optional<std::vector<BoxInfo>> RegisteredBoxes;

    bool operator==(const UserBoxInfo&) const = default;
};

// The pose is a plain field and the other four are properties, so the file has the
// pose first.
inline constexpr auto JsonMembersOf(const UserBoxInfo::BoxInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using B = UserBoxInfo::BoxInfo;
    return std::tuple{JsonMember{"userTransformInfo", &B::userTransformInfo}, JsonMember{"IsBoxOpen", &B::IsBoxOpen},
                      JsonMember{"BoxId", &B::BoxId}, JsonMember{"ProductCount", &B::ProductCount}, JsonMember{"ProductId", &B::ProductId}};
}

inline constexpr auto JsonMembersOf(const UserBoxInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"RegisteredBoxes", &UserBoxInfo::RegisteredBoxes}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
