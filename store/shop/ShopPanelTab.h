#pragma once
#include <cstdint>

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The tabs of the computer shop; each section lists the tabs it shows.
enum class ShopPanelTab : std::int32_t {
    Product = 0,
    Furniture = 1,
    License = 2,
    Store = 3,
    Expansion = 4,
    Service = 5,
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
