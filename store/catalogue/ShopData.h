#pragma once
#include <cstdint>
#include <vector>

#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The product catalogue, shared read-only.
class ShopData {
public:
    std::vector<ProductInfo> productsByLicense;

    // The first row with that id, or null.
    const ProductInfo* GetProductInfoById(std::int32_t id) const {
        for (const auto& row : productsByLicense)
            if (row.id == id) return &row;
        return nullptr;
    }
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
