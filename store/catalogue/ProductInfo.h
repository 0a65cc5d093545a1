#pragma once
#include <cstdint>
#include <string>
#include <tuple>

#include "framework/persistence/JsonRecord.h"
#include "store/catalogue/OrderType.h"
#include "store/economy/FloatingValue.h"
#include "store/racks/ShelfType.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// One catalogue row: a box of goods or a rack.
struct ProductInfo {
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType orderType = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType::Product;
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ShelfType shelfTypeId = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ShelfType::Hygiene;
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

    LumaroSimulator::Scripts::FloatingValue GetPrice() const { return LumaroSimulator::Scripts::FloatingValue(countInBox * unitCost); }
};

inline constexpr auto JsonMembersOf(const ProductInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using P = ProductInfo;
    return std::tuple{JsonMember{"orderType", &P::orderType}, JsonMember{"shelfTypeId", &P::shelfTypeId}, JsonMember{"id", &P::id},
                      JsonMember{"countInBox", &P::countInBox}, JsonMember{"boxType", &P::boxType}, JsonMember{"licence", &P::licence},
                      JsonMember{"widthInBox", &P::widthInBox}, JsonMember{"depthInBox", &P::depthInBox},
                      JsonMember{"heightInBox", &P::heightInBox}, JsonMember{"unitCost", &P::unitCost},
                      JsonMember{"marketPrice", &P::marketPrice}, JsonMember{"name", &P::name}};
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
