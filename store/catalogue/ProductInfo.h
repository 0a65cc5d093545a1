#pragma once
#include <cstdint>
#include <string>
#include <tuple>

#include "framework/persistence/JsonRecord.h"
#include "store/catalogue/OrderType.h"
#include "store/economy/FloatingValue.h"
#include "store/racks/ShelfType.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

using OrderType = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType;
using ShelfType = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ShelfType;

// One catalogue row: a box of goods, or a box holding a rack (ids 23, 24, 25).
// The JSON keys are the field names, in this order.
struct ProductInfo {
    OrderType orderType = OrderType::Product;
    ShelfType shelfTypeId = ShelfType::Hygiene;  // goods: the rack kind they stand on; a rack: the goods it accepts
    std::int32_t id = 0;
    std::int32_t countInBox = 0;  // products in a delivered box, and the capacity of a shelf of them
    std::int32_t boxType = 0;     // "Boxes/OrderBox_{boxType}"
    std::int32_t licence = 0;     // the licence that lists the row in the shop
    std::int32_t widthInBox = 0;
    std::int32_t depthInBox = 0;
    std::int32_t heightInBox = 0;
    std::int32_t unitCost = 0;     // cents per product when ordering; the price of an unpriced product
    std::int32_t marketPrice = 0;  // cents, the reference of the price panel
    std::string name;

    // The cost of one box.
    LumaroSimulator::Scripts::FloatingValue GetPrice() const { return LumaroSimulator::Scripts::FloatingValue(countInBox) * unitCost; }

    bool operator==(const ProductInfo&) const = default;
};

inline constexpr auto JsonMembersOf(const ProductInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using P = ProductInfo;
    return std::tuple{JsonMember{"orderType", &P::orderType},     JsonMember{"shelfTypeId", &P::shelfTypeId},
                      JsonMember{"id", &P::id},                   JsonMember{"countInBox", &P::countInBox},
                      JsonMember{"boxType", &P::boxType},         JsonMember{"licence", &P::licence},
                      JsonMember{"widthInBox", &P::widthInBox},   JsonMember{"depthInBox", &P::depthInBox},
                      JsonMember{"heightInBox", &P::heightInBox}, JsonMember{"unitCost", &P::unitCost},
                      JsonMember{"marketPrice", &P::marketPrice}, JsonMember{"name", &P::name}};
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
