#pragma once
#include <cstdint>

namespace LumaroSimulator::TutorialModule::Scripts {

// The tutorial ids; the id is what the save and the completion signal carry.
struct Tutorials {
    static constexpr std::int32_t OPENING_TUTORIAL = 1;
    static constexpr std::int32_t PLACE_PRODUCT_TUTORIAL = 2;
    static constexpr std::int32_t SET_PRICE_TUTORIAL = 3;
    static constexpr std::int32_t OPEN_STORE_TUTORIAL = 4;
    static constexpr std::int32_t TWO_CUSTOMERS_TUTORIAL = 5;
    static constexpr std::int32_t RESTOCK_TUTORIAL = 6;
    static constexpr std::int32_t FIVE_CUSTOMERS_TUTORIAL = 7;
    static constexpr std::int32_t BUY_LICENSE_TUTORIAL = 8;
    static constexpr std::int32_t BUY_FURNITURE_TUTORIAL = 9;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
