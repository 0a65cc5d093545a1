#pragma once
#include <cstdint>
#include <vector>

#include "store/customers/CustomerTypes.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// What one shelf handed to a customer: the products (already off the shelf) and
// the shelf's index within its rack.
struct CustomerPurchaseProductInfo {
    std::vector<ProductViewHandle> ProductViews;
    std::int32_t ShelfIndex = 0;
};

// A rack's answer to a customer: one entry per shelf that gave products, in shelf order.
class CustomerProductInfo {
public:
    std::vector<CustomerPurchaseProductInfo> PurchaseProductInfos;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
