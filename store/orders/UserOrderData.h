#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// Orders ("orderData"): the count of cart lines ever ordered and the pending deliveries,
// head first. No queue in a new game.
struct UserOrderData {
    struct OrderData {
        std::int64_t OrderEndTimeAsTicks = 0;  // arrival time, whole Unix seconds (UTC)
        std::int32_t ProductId = 0;
        std::int32_t ProductCount = 0;

        bool operator==(const OrderData&) const = default;
    };

    std::int32_t TotalOrderCount = 0;
    std::optional<std::vector<OrderData>> OrderQueue;

    bool operator==(const UserOrderData&) const = default;
};

inline constexpr auto JsonMembersOf(const UserOrderData::OrderData*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using O = UserOrderData::OrderData;
    return std::tuple{JsonMember{"OrderEndTimeAsTicks", &O::OrderEndTimeAsTicks}, JsonMember{"ProductId", &O::ProductId},
                      JsonMember{"ProductCount", &O::ProductCount}};
}

inline constexpr auto JsonMembersOf(const UserOrderData*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"TotalOrderCount", &UserOrderData::TotalOrderCount}, JsonMember{"OrderQueue", &UserOrderData::OrderQueue}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
