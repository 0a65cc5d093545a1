/*
 * Turns each delivered order into boxes in the world and plays the delivery sound. Start
 * subscribes to the controller's delivery event and then starts its timer, which may deliver
 * overdue orders straight away. For each event OnOrderDelivered looks up the product's catalogue
 * row, spawns the boxes and registers them with the box controller.
 */
#include "store/orders/OrderThrower.h"

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/Log.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/orders/OrderDeliveryController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// Must run before Start, which does nothing without the delivery controller.
void OrderThrower::Construct(std::shared_ptr<OrderDeliveryController> orderDeliveryController, std::shared_ptr<OrderBoxController> orderBoxController,
                             std::shared_ptr<ShopData> shopData, std::shared_ptr<IAudioService> audioService) {
    _orderDeliveryController = std::move(orderDeliveryController);
    _orderBoxController = std::move(orderBoxController);
    _shopData = std::move(shopData);
    _audioService = std::move(audioService);
}

void OrderThrower::Start() {
    if (!_orderDeliveryController) return;
    // Subscribe before StartDeliveryTimer: it can deliver overdue orders inside the call, and
    // those have already left the queue when the event fires, so a late subscriber would lose
    // their boxes.
    _orderDeliveryController->OnOrderDeliveredEvent.Subscribe(this, &OrderThrower::OnOrderDelivered);
    _subscribed = true;
    _orderDeliveryController->StartDeliveryTimer();
}

void OrderThrower::OnDestroy() {
    // _subscribed is set only once a controller was found, so the pointer needs no check here.
    if (_subscribed) _orderDeliveryController->OnOrderDeliveredEvent.Unsubscribe(this, &OrderThrower::OnOrderDelivered);
    _subscribed = false;
}

void OrderThrower::OnOrderDelivered(const UserOrderData::OrderData& order) {
    const auto* row = _shopData ? _shopData->GetProductInfoById(order.ProductId) : nullptr;
    // The order is already out of the queue, so without a row it yields no boxes and is not tried
    // again; the log is its only trace.
    if (!row) {
        engine::Log::Warning("Delivered order of product " + std::to_string(order.ProductId) + " has no catalogue row");
    } else if (_orderBoxController) {
        const engine::Vector3 origin = transform().position();
        // One box per count, raised by its index: an order of 3 puts boxes at heights 0, 1 and 2
        // above this object.
        for (std::int32_t i = 0; i < order.ProductCount; ++i) {
            OrderBoxView* box = _orderBoxController->SpawnOrderBox(row->boxType, origin + static_cast<float>(i) * engine::math::UP, engine::math::Identity());
            // A failed spawn ends this order's loop; the boxes already made stay, the remaining
            // ones are dropped.
            if (!box) break;
            box->Initialize(row->boxType, false, row, row->countInBox);
            // Registered now, so a save before the box starts still holds it.
            _orderBoxController->UpdateBox(box);
        }
    }
    // Outside the branches above: one sound per order, whatever its box count, even when no box
    // appeared.
    if (_audioService) _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::ORDER_DELIVERED, 1.0f, 1.0f, false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
