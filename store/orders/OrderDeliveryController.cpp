/*
 * Takes payment for a cart, turns its lines into timed orders and delivers them one by one from
 * the head of the saved queue. OrderProduct appends the orders and calls StartDeliveryTimer, which
 * either sets the timer for the head or, when that is already due, calls OnExpired. OnExpired
 * removes the head, announces it and calls StartDeliveryTimer again, so the two alternate until
 * the queue is empty or its head lies in the future. Listeners must subscribe before the first
 * StartDeliveryTimer, or overdue orders are delivered unheard.
 */
#include "store/orders/OrderDeliveryController.h"

#include "framework/time/TimeData.h"
#include "framework/util/TimeSpan.h"
#include "framework/util/TimeSpanHelper.h"
#include "store/orders/ProductOrderedSignal.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

using KorvelGames::TimeModule::TimeData;

OrderDeliveryController::OrderDeliveryController(std::shared_ptr<UserData> userData, std::shared_ptr<CurrencyController> currencyController,
                                                 std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<ShopData> shopData,
                                                 std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger)
    : _userData(std::move(userData)), _currencyController(std::move(currencyController)), _signalTransceiver(std::move(signalTransceiver)),
      _shopData(std::move(shopData)), _interstitialAdTrigger(std::move(interstitialAdTrigger)) {
    // A new game has no queue; creating it here lets the other methods dereference it without a
    // check.
    if (!_userData->orderData.OrderQueue) _userData->orderData.OrderQueue = std::vector<OrderData>{};
    _deliveryTimer = std::make_unique<Timer>(0, 1.0f, true);
    _deliveryTimer->OnExpiredEvent.Subscribe(this, &OrderDeliveryController::OnExpired);
}

OrderDeliveryController::~OrderDeliveryController() { Dispose(); }

bool OrderDeliveryController::OrderProduct(const OrderCart& cart) {
    if (cart.empty()) return false;
    std::int32_t total = 0, goodsTotal = 0;
    for (const auto& [productId, line] : cart) {
        // The line's price is added as it stands, not multiplied by Count, so it must cover all
        // the boxes of the line.
        total += line.Price.CentValue;
        const auto* row = _shopData ? _shopData->GetProductInfoById(productId) : nullptr;
        // The type comes from the catalogue row. A line without a row is still paid for but left
        // out of goodsTotal.
        if (row && row->orderType == OrderType::Product) goodsTotal += line.Price.CentValue;
    }
    if (!_currencyController->TryPurchaseWithMoney(total, true)) return false;
    // Fired after payment but before queueing, so a listener reading the queue does not see these
    // orders yet.
    _signalTransceiver->Fire(ProductOrderedSignal{goodsTotal});

    auto& queue = *_userData->orderData.OrderQueue;
    for (const auto& [productId, line] : cart) {
        // Arrivals stack on the tail of the queue. From an empty queue at time 1000, a line of 2
        // boxes arrives at 1000 + 55 + 20 * (2 + 0 - 1) = 1075. A following line of 1 box starts
        // from 1075 with 2 boxes queued: 1075 + 55 + 20 * (1 + 2 - 1) = 1170.
        const std::int64_t base = queue.empty() ? TimeData::GetUtcNowAsTicks() : queue.back().OrderEndTimeAsTicks;
        std::int64_t queued = 0;
        for (const auto& order : queue) queued += order.ProductCount;
        OrderData order;
        order.ProductId = productId;
        order.ProductCount = line.Count;
        order.OrderEndTimeAsTicks = base + INITIAL_TIME + INCREASE_TIME * (line.Count + queued - 1);
        queue.push_back(order);
        // Counts lines, not boxes.
        _userData->orderData.TotalOrderCount += 1;
    }
    StartDeliveryTimer();
    if (_interstitialAdTrigger) _interstitialAdTrigger->ShowInterstitial(nullptr);
    return true;
}

void OrderDeliveryController::StartDeliveryTimer() {
    auto& queue = *_userData->orderData.OrderQueue;
    if (queue.empty() || !_deliveryTimer) return;
    // Worked out from the saved arrival time, so calling this again while the head is waiting does
    // not lengthen its wait.
    const std::int64_t remaining = queue.front().OrderEndTimeAsTicks - TimeData::GetUtcNowAsTicks();
    if (remaining > 0) {
        _deliveryTimer->SetDuration(remaining);
        return;
    }
    OnExpired();
}

void OrderDeliveryController::OnExpired() {
    auto& queue = *_userData->orderData.OrderQueue;
    if (queue.empty()) return;
    // A copy, because the erase would leave a reference pointing at the wrong element or past the
    // end. Erasing before the event means handlers see the queue without this order.
    const OrderData order = queue.front();
    queue.erase(queue.begin());
    OnOrderDeliveredEvent.Invoke(order);
    StartDeliveryTimer();
}

void OrderDeliveryController::SpeedUpTimer() {
    if (!_deliveryTimer) return;
    const std::int64_t d = _deliveryTimer->Duration;
    auto& queue = *_userData->orderData.OrderQueue;
    // Starts at 1 because the head is about to leave. With 40 seconds left, the others arrive 40
    // seconds earlier, keeping their gaps. Duration must be read, and the queue moved, before the
    // timer is set to zero.
    for (std::size_t i = 1; i < queue.size(); ++i) queue[i].OrderEndTimeAsTicks -= d;
    _deliveryTimer->SetDuration(0);
}

std::string OrderDeliveryController::GetRemainingTimeText() const {
    if (!IsAnyOrderActive()) return "-";
    if (!_deliveryTimer || _deliveryTimer->Duration <= 0) return "Finished";
    return KorvelGames::BaseProject::Utility::TimeSpanHelper::ToClockStyleString(KorvelGames::BaseProject::Utility::TimeSpan::FromSeconds(_deliveryTimer->Duration));
}

bool OrderDeliveryController::IsAnyOrderActive() const { return !_userData->orderData.OrderQueue->empty(); }

// Two energy plus two for each full minute left: 59 seconds cost 2, 75 seconds cost 4. Without a
// timer the result is 0.
std::int32_t OrderDeliveryController::GetEnergyCountByTime() const {
    if (!_deliveryTimer) return 0;
    return (static_cast<std::int32_t>(_deliveryTimer->Duration) / 60) * 2 + 2;
}

void OrderDeliveryController::Dispose() {
    if (_deliveryTimer) _deliveryTimer->Dispose();
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
