/*
 * Holds the two injected controllers until the scene starts, then has each restore its part of the
 * store; a missing controller is skipped without holding back the other.
 */
#include "store/boot/StoreInitializer.h"

#include "store/boxes/OrderBoxController.h"
#include "store/racks/RackController.h"

namespace LumaroSimulator::Scripts::Runtime::StoreModule {

void StoreInitializer::Construct(std::shared_ptr<RackModule::RackController> rackController,
                                 std::shared_ptr<OrderDeliveryModule::OrderBoxController> orderBoxController) {
    _rackController = std::move(rackController);
    _orderBoxController = std::move(orderBoxController);
}

void StoreInitializer::Start() {
    // Boxes are not touched until InitializeRacks has returned.
    if (_rackController) _rackController->InitializeRacks();
    if (_orderBoxController) _orderBoxController->InitializeBoxes();
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreModule
