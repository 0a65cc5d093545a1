/*
 * Stores the prices the player has set, one entry per product, and describes them for JSON.
 * Lookups scan the list from the front and stop at the first match, and SetPrice appends only when
 * none is found, so it adds no duplicates. The list itself is optional and comes into being with
 * the first price.
 */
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

        // Compares prices by their cent value only.
        bool operator==(const ProductPriceInfo& o) const { return ProductId == o.ProductId && ProductPrice.CentValue == o.ProductPrice.CentValue; }
    };

    // Absent and empty both mean that no price is set, but they compare as different.
    std::optional<std::vector<ProductPriceInfo>> ProductPriceInfos;

    // The first entry for the product, or a new unsaved one with the default price.
    ProductPriceInfo GetCurrentProductPriceById(std::int32_t id, LumaroSimulator::Scripts::FloatingValue defaultProductPrice) const {
        if (ProductPriceInfos)
            for (const auto& info : *ProductPriceInfos)
                if (info.ProductId == id) return info;
        // Returned by value: changing the result saves nothing until SetPrice is called.
        return ProductPriceInfo{id, defaultProductPrice};
    }

    // Replaces the first entry's price, or appends one.
    void SetPrice(std::int32_t id, LumaroSimulator::Scripts::FloatingValue newPrice) {
        // Must come first, as the loop and the append below both dereference the list.
        if (!ProductPriceInfos) ProductPriceInfos.emplace();
        for (auto& info : *ProductPriceInfos)
            if (info.ProductId == id) {
                info.ProductPrice = newPrice;
                return;
            }
        ProductPriceInfos->push_back(ProductPriceInfo{id, newPrice});
    }

    bool HasPrice(std::int32_t id) const {
        if (ProductPriceInfos)
            for (const auto& info : *ProductPriceInfos)
                if (info.ProductId == id) return true;
        return false;
    }

    // Order counts: the same prices set in a different order are not equal.
    bool operator==(const UserProductPriceInfo&) const = default;
};

inline constexpr auto JsonMembersOf(const UserProductPriceInfo::ProductPriceInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using P = UserProductPriceInfo::ProductPriceInfo;
    // The strings are the keys in the saved data, so renaming one leaves existing saves unmatched.
    // The unnamed pointer parameter only selects the overload.
    return std::tuple{JsonMember{"ProductId", &P::ProductId}, JsonMember{"ProductPrice", &P::ProductPrice}};
}

inline constexpr auto JsonMembersOf(const UserProductPriceInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"ProductPriceInfos", &UserProductPriceInfo::ProductPriceInfos}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
