#pragma once
#include <memory>

#include "framework/injection/TypeInfo.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The registry of boxes.
class OrderBoxController {
public:
    void InitializeBoxes() {}
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
