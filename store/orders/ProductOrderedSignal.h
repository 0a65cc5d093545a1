#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The price of the goods lines (not furniture) of one successful order, in cents.
struct ProductOrderedSignal {
    std::int32_t Price = 0;
};

struct OrderQueueInfo {
    std::int32_t ProductId = 0;
    std::int32_t Count = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
