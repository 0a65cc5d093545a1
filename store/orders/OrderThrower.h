/*
 * Links the delivery queue to the box registry through one event subscription, held from Start to
 * OnDestroy. Construct must supply the controllers first.
 */
#pragma once
#include <memory>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "store/boxes/OrderBoxController.h"
#include "store/catalogue/ShopData.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/orders/UserOrderData.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The delivery point: each delivered order's boxes appear here, stacked one unit apart.
class OrderThrower : public engine::Component, public KorvelInjector::InjectAttribute<OrderThrower> {
public:
    using ShopData = LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
    using IAudioService = Gameplay::AudioModule::IAudioService;

    void Construct(std::shared_ptr<OrderDeliveryController> orderDeliveryController, std::shared_ptr<OrderBoxController> orderBoxController,
                   std::shared_ptr<ShopData> shopData, std::shared_ptr<IAudioService> audioService);

    // Besides subscribing, this sets the saved queue running after a load, as the controller's
    // constructor does not start it.
    void Start() override;
    void OnDestroy() override;

private:
    // The order is a local copy in the controller's OnExpired, so the reference must not be kept
    // after the call.
    void OnOrderDelivered(const UserOrderData::OrderData& order);

    std::shared_ptr<OrderDeliveryController> _orderDeliveryController;
    std::shared_ptr<OrderBoxController> _orderBoxController;
    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<IAudioService> _audioService;
    // Guards the unsubscribe in OnDestroy when Start found no controller or never ran.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
