#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The catalogue, read once from the text resource "ShopData" and shared read-only by
// the scene. Rows never move after loading, so pointers to them stay valid.
class ShopData {
public:
    // A product licence; bought in the shop's licence section.
    struct LicenseInfo {
        std::int32_t id = 0;
        std::string name;
        std::int32_t price = 0;  // cents
        std::int32_t requiredLevel = 0;
    };
    struct ExpansionInfo {
        std::int32_t id = 0;
        std::string name;
        std::int32_t price = 0;
        std::int32_t requiredLevel = 0;
    };
    struct ServiceInfo {
        std::int32_t id = 0;
        std::string name;
        std::string description;
        std::int32_t requiredLevel = 0;
    };

    std::vector<ProductInfo> productsByLicense;  // in resource order
    // Not read from the resource: the licence section fills in its built-in table.
    std::optional<std::vector<LicenseInfo>> licenses;
    std::vector<ExpansionInfo> expansions;
    std::vector<ServiceInfo> services;

    // The first row with the id, or null.
    const ProductInfo* GetProductInfoById(std::int32_t id) const {
        for (const ProductInfo& row : productsByLicense)
            if (row.id == id) return &row;
        return nullptr;
    }
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
