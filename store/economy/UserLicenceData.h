#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime::Model {

// Owned product licences ("licenceData"), in the order bought. No list in a new game.
struct UserLicenceData {
    std::optional<std::vector<std::int32_t>> PurchasedLicenseIds;

    bool operator==(const UserLicenceData&) const = default;
};

inline constexpr auto JsonMembersOf(const UserLicenceData*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"PurchasedLicenseIds", &UserLicenceData::PurchasedLicenseIds}};
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime::Model
