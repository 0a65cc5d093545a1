#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// The player's selling prices ("userProductPriceInfo"), in the order first set.
struct UserProductPriceInfo {
    struct ProductPriceInfo {
        std::int32_t ProductId = 0;
        LumaroSimulator::Scripts::FloatingValue ProductPrice;

        bool operator==(const ProductPriceInfo& o) const { return ProductId == o.ProductId && ProductPrice.CentValue == o.ProductPrice.CentValue; }
    };

    std::optional<std::vector<ProductPriceInfo>> ProductPriceInfos;

    bool operator==(const UserProductPriceInfo&) const = default;
};

inline constexpr auto JsonMembersOf(const UserProductPriceInfo::ProductPriceInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using P = UserProductPriceInfo::ProductPriceInfo;
    return std::tuple{JsonMember{"ProductId", &P::ProductId}, JsonMember{"ProductPrice", &P::ProductPrice}};
}

inline constexpr auto JsonMembersOf(const UserProductPriceInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"ProductPriceInfos", &UserProductPriceInfo::ProductPriceInfos}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
