#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The rack kinds; the values are the catalogue ids of the three rack products.
enum class ShelfType : std::int32_t { Hygiene = 23, MakeUp = 24, Tools = 25 };

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
