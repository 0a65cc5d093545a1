#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"
#include "framework/persistence/UserTransformInfo.h"
#include "store/racks/ShelfType.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// Placed racks ("userRackInfo"), in the order of the rack controller's list.
struct UserRackInfo {
    struct ShelfInfo {
        std::int32_t ProductCount = 0;
        std::int32_t ProductId = 0;  // -1 for a shelf without product

        bool operator==(const ShelfInfo&) const = default;
    };

    struct RackInfo {
        std::int32_t id = 0;  // catalogue id of the rack: 23, 24 or 25
        std::optional<std::vector<ShelfInfo>> Shelves;
        KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo userTransformInfo;

        // The rack kind; an error for an id that is not one.
        OrderDeliveryModule::ShelfType GetShelfType() const {
            if (!OrderDeliveryModule::IsShelfType(id)) throw std::invalid_argument("");
            return static_cast<OrderDeliveryModule::ShelfType>(id);
        }

        bool operator==(const RackInfo&) const = default;
    };

    std::optional<std::vector<RackInfo>> RegisteredRacks;

    bool operator==(const UserRackInfo&) const = default;
};

inline constexpr auto JsonMembersOf(const UserRackInfo::ShelfInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using S = UserRackInfo::ShelfInfo;
    return std::tuple{JsonMember{"ProductCount", &S::ProductCount}, JsonMember{"ProductId", &S::ProductId}};
}

// `id` and the pose are plain fields, `Shelves` a property: the fields come first.
inline constexpr auto JsonMembersOf(const UserRackInfo::RackInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using R = UserRackInfo::RackInfo;
    return std::tuple{JsonMember{"id", &R::id}, JsonMember{"userTransformInfo", &R::userTransformInfo}, JsonMember{"Shelves", &R::Shelves}};
}

inline constexpr auto JsonMembersOf(const UserRackInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"RegisteredRacks", &UserRackInfo::RegisteredRacks}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
