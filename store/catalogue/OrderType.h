#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// What a catalogue row delivers: a box of goods, or a box holding a rack.
enum class OrderType : std::int32_t { Product = 1, Furniture = 2 };

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
