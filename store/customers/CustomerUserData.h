#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule::Model {

// A customer in the store and the catalogue ids of the products it took, in order.
struct CustomerUserDataInfo {
    std::int32_t InstanceId = 0;  // 0 never names a figure
    std::optional<std::vector<std::int32_t>> ProductIds;

    bool operator==(const CustomerUserDataInfo&) const = default;
};

// Customers in the store and the head of the checkout line ("customerUserData").
struct CustomerUserData {
    std::int32_t FirstCustomerInLineIndex = 0;  // the instance id of the head of the line
    std::optional<std::vector<CustomerUserDataInfo>> CustomerUserDataInfos;

    bool operator==(const CustomerUserData&) const = default;
};

inline constexpr auto JsonMembersOf(const CustomerUserDataInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"InstanceId", &CustomerUserDataInfo::InstanceId}, JsonMember{"ProductIds", &CustomerUserDataInfo::ProductIds}};
}

inline constexpr auto JsonMembersOf(const CustomerUserData*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"FirstCustomerInLineIndex", &CustomerUserData::FirstCustomerInLineIndex},
                      JsonMember{"CustomerUserDataInfos", &CustomerUserData::CustomerUserDataInfos}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule::Model
