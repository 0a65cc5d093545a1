#pragma once
#include <vector>

#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The product catalogue, read once from the text resource "ShopData".
class ShopData {
public:
    std::vector<ProductInfo> productsByLicense;

    // The first row with the id, or none.
    const ProductInfo* GetProductInfoById(int id) const {
        for (const auto& row : productsByLicense)
            if (row.id == id) return &row;
        return nullptr;
    }
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
