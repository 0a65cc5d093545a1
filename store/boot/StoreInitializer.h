#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "store/boxes/OrderBoxController.h"
#include "store/racks/RackController.h"


namespace LumaroSimulator::Scripts::Runtime::StoreModule {

// Rebuilds the saved store when the scene starts: the racks first, then the boxes.
class StoreInitializer : public engine::Component, public KorvelInjector::InjectAttribute<StoreInitializer> {
public:
    void Construct(std::shared_ptr<RackModule::RackController> rackController,
                   std::shared_ptr<OrderDeliveryModule::OrderBoxController> orderBoxController);
    void Start() override;

private:
    std::shared_ptr<RackModule::RackController> _rackController;
    std::shared_ptr<OrderDeliveryModule::OrderBoxController> _orderBoxController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::StoreModule
