/*
 * Ties a panel, two texts and two buttons to the delivery timer. Construct must come before Start,
 * which gives up without a controller and does not subscribe later. SetParts should also come
 * before Start, or the first paint finds no panel and is skipped.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "monetization/fronts/AdServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Text.h"
#include "store/economy/CurrencyController.h"
#include "store/orders/OrderDeliveryController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The HUD card of the head order: time left and the two ways to have it now. It
// sits on an object that stays active and shows or hides its panel.
class OrderDeliveryInfoView : public engine::Component, public KorvelInjector::InjectAttribute<OrderDeliveryInfoView> {
public:
    using CurrencyController = LumaroSimulator::CurrencyModule::CurrencyController;
    using AdController = Gameplay::AdModule::AdController;

    void Construct(std::shared_ptr<OrderDeliveryController> orderDeliveryController, std::shared_ptr<CurrencyController> currencyController,
                   std::shared_ptr<AdController> adController);

    // Charges energy first and speeds up only if the payment succeeds.
    void SpeedUpWithEnergy();
    // Returns as soon as the ad is requested; the delivery follows from its callback.
    void SpeedUpWithAd();
    // The energy button, not the ad one; null until SetParts has run.
    engine::GameObject* GetSkipButtonForTutorial() const { return _skipWithEnergyButton; }

    // Scene wiring.
    void SetParts(engine::GameObject* panel, engine::ui::Text* textData, engine::ui::Text* energyCountText, engine::GameObject* skipWithEnergyButton,
                  engine::GameObject* skipWithAdButton);
    engine::GameObject* Panel() const { return _panel; }

    void Start() override;
    void OnDestroy() override;

private:
    // Receives the seconds left; zero or less hides the panel.
    void OnDurationChanged(std::int64_t duration);

    // Scene objects, not owned by the view.
    engine::GameObject* _panel = nullptr;
    engine::ui::Text* _textData = nullptr;
    engine::ui::Text* _energyCountText = nullptr;
    engine::GameObject* _skipWithEnergyButton = nullptr;
    engine::GameObject* _skipWithAdButton = nullptr;
    std::shared_ptr<OrderDeliveryController> _orderDeliveryController;
    std::shared_ptr<CurrencyController> _currencyController;
    std::shared_ptr<AdController> _adController;
    // True only between a successful Start and OnDestroy, so the handler is not removed unless it
    // was added.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
