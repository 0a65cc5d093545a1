#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/injection/IDisposable.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/time/Timer.h"
#include "monetization/fronts/AdServices.h"
#include "platform/engine/Delegate.h"
#include "store/catalogue/OrderType.h"
#include "store/catalogue/ShopData.h"
#include "store/economy/CurrencyController.h"
#include "store/economy/FloatingValue.h"
#include "store/orders/UserOrderData.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {
class ProductCart;
}

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// One line of a cart handed to OrderProduct: boxes of one product and their price.
struct OrderCartLine {
    std::int32_t Count = 0;
    LumaroSimulator::Scripts::FloatingValue Price;
    OrderDeliveryModule::OrderType OrderType = OrderDeliveryModule::OrderType::Product;
};
// A cart: product id and line, in the order the lines were added (arrival times
// are stacked in this order).
using OrderCart = std::vector<std::pair<std::int32_t, OrderCartLine>>;

// The delivery queue: every cart line becomes an order arriving at a saved Unix
// time; one timer runs for the head of the queue.
class OrderDeliveryController : public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using CurrencyController = LumaroSimulator::CurrencyModule::CurrencyController;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using ShopData = LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
    using InterstitialAdTrigger = KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger;
    using OrderData = UserOrderData::OrderData;
    using Timer = KorvelGames::TimeModule::Timer;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<CurrencyController>, std::shared_ptr<SignalTransceiver>,
                                        std::shared_ptr<ShopData>, std::shared_ptr<InterstitialAdTrigger>>::Answers<KorvelInjector::IDisposable>;

    static constexpr std::int64_t INITIAL_TIME = 55;
    static constexpr std::int64_t INCREASE_TIME = 20;

    OrderDeliveryController(std::shared_ptr<UserData> userData, std::shared_ptr<CurrencyController> currencyController,
                            std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<ShopData> shopData,
                            std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger);
    ~OrderDeliveryController() override;

    // Pays the whole cart and queues one order per line. False when the wallet
    // refuses, and for an empty cart (nothing is charged or announced).
    bool OrderProduct(const OrderCart& cart);
    // The shop's cart, line by line in the order the lines were added.
    bool OrderProduct(const LumaroSimulator::ShopModule::Scripts::Runtime::ProductCart& cart);
    // Delivers every order already due, then sets the timer for the next one.
    void StartDeliveryTimer();
    void OnExpired();
    // Delivers the head order now; the rest of the queue moves as many seconds earlier.
    void SpeedUpTimer();
    std::string GetRemainingTimeText() const;
    bool IsAnyOrderActive() const;
    std::int32_t GetEnergyCountByTime() const;
    void Dispose() override;

    Timer* GetTimer() const { return _deliveryTimer.get(); }
    const std::vector<OrderData>& Queue() const { return *_userData->orderData.OrderQueue; }

    engine::Event<const OrderData&> OnOrderDeliveredEvent;

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<CurrencyController> _currencyController;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<InterstitialAdTrigger> _interstitialAdTrigger;
    std::unique_ptr<Timer> _deliveryTimer;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
