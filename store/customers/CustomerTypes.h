#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "store/boxes/ProductView.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// Where a figure is heading.
enum class CustomerTarget : std::int32_t { Entry = 0, Shop = 1, Rack = 2, Checkout = 3, OutSide = 4 };

enum class NpcCustomerAnimationState : std::int32_t { Walk = 0, Pickup = 1, Look = 2, Expensive = 3, HandMoney = 4 };

enum class NpcTargetViewType : std::int32_t { Shop = 0, Checkout = 1, Rack = 2 };

// A scene point a figure stands on and the point it faces once there.
struct TargetPositionData {
    engine::Vector3 TargetPosition{0};
    engine::Vector3 LookAtPosition{0};
};

// Products a customer carries or has laid on the counter. The counter shares the
// head customer's list object, so it is held by shared pointer.
using ProductViewHandle = engine::Handle<OrderDeliveryModule::ProductView>;
using ProductViewList = std::vector<ProductViewHandle>;
using SharedProductViewList = std::shared_ptr<ProductViewList>;

// Fired on the bus when a served customer walks out.
struct CustomerSatisfiedSignal {};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
