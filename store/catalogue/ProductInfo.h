#pragma once
#include <cstdint>
#include <string>

#include "store/catalogue/OrderType.h"
#include "store/economy/FloatingValue.h"
#include "store/racks/ShelfType.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// One catalogue row.
struct ProductInfo {
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType orderType = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType::Product;
    LumaroSimulator::Scripts::Runtime::RackModule::ShelfType shelfTypeId = LumaroSimulator::Scripts::Runtime::RackModule::ShelfType::Hygiene;
    std::int32_t id = 0;
    std::int32_t countInBox = 0;
    std::int32_t boxType = 0;
    std::int32_t licence = 0;
    std::int32_t widthInBox = 0;
    std::int32_t depthInBox = 0;
    std::int32_t heightInBox = 0;
    std::int32_t unitCost = 0;
    std::int32_t marketPrice = 0;
    std::string name;

    LumaroSimulator::Scripts::FloatingValue GetPrice() const { return countInBox * unitCost; }
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
