/*
 * Shows the time left on the head order and lets the player pay energy or watch an ad to receive
 * it early. Start paints the current duration and then follows the timer's change event until
 * OnDestroy. Both buttons end in the controller's SpeedUpTimer, but only after the energy is paid
 * or the ad is completed. The text and price are asked of the controller on each change, so the
 * view keeps no copy of them.
 */
#include "store/orders/OrderDeliveryInfoView.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Selectable.h"
#include "store/orders/OrderDeliveryController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

void OrderDeliveryInfoView::Construct(std::shared_ptr<OrderDeliveryController> orderDeliveryController,
                                      std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<AdController> adController) {
    _orderDeliveryController = std::move(orderDeliveryController);
    _currencyController = std::move(currencyController);
    _adController = std::move(adController);
}

// The pointers are kept but not owned, and null parts are accepted. Call it once: a repeat with
// the same buttons adds second listeners, and one press would then run the speed-up twice.
void OrderDeliveryInfoView::SetParts(engine::GameObject* panel, engine::ui::Text* textData, engine::ui::Text* energyCountText,
                                     engine::GameObject* skipWithEnergyButton, engine::GameObject* skipWithAdButton) {
    _panel = panel;
    _textData = textData;
    _energyCountText = energyCountText;
    _skipWithEnergyButton = skipWithEnergyButton;
    _skipWithAdButton = skipWithAdButton;
    if (auto* button = skipWithEnergyButton ? skipWithEnergyButton->GetComponent<engine::ui::Button>() : nullptr)
        button->onClick.AddPersistentListener([this] { SpeedUpWithEnergy(); });
    if (auto* button = skipWithAdButton ? skipWithAdButton->GetComponent<engine::ui::Button>() : nullptr)
        button->onClick.AddPersistentListener([this] { SpeedUpWithAd(); });
}

void OrderDeliveryInfoView::Start() {
    if (!_orderDeliveryController || !_orderDeliveryController->GetTimer()) return;
    auto* timer = _orderDeliveryController->GetTimer();
    // Paint once by hand, since the event only reports later changes and the panel would otherwise
    // keep its scene state until then.
    OnDurationChanged(timer->Duration);
    timer->OnDurationChangedEvent.Subscribe(this, &OrderDeliveryInfoView::OnDurationChanged);
    _subscribed = true;
}

void OrderDeliveryInfoView::OnDestroy() {
    // The timer belongs to the controller and can outlive this view, so the handler must be taken
    // off before the view goes.
    if (_subscribed && _orderDeliveryController && _orderDeliveryController->GetTimer())
        _orderDeliveryController->GetTimer()->OnDurationChangedEvent.Unsubscribe(this, &OrderDeliveryInfoView::OnDurationChanged);
    _subscribed = false;
}

void OrderDeliveryInfoView::OnDurationChanged(std::int64_t duration) {
    if (!_panel) return;
    // Zero means nothing is being counted down, so the panel is hidden and its texts are left as
    // they were.
    if (duration <= 0) {
        _panel->SetActive(false);
        return;
    }
    _panel->SetActive(true);
    if (_textData) _textData->SetText(_orderDeliveryController->GetRemainingTimeText());
    if (_energyCountText) _energyCountText->SetText(std::to_string(_orderDeliveryController->GetEnergyCountByTime()));
}

void OrderDeliveryInfoView::SpeedUpWithEnergy() {
    if (!_orderDeliveryController || !_currencyController) return;
    // Priced at the moment of the press, from the time then left: 130 seconds is two full minutes,
    // so 2 * 2 + 2 = 6 energy. A refused payment leaves the timer alone.
    const std::int32_t price = _orderDeliveryController->GetEnergyCountByTime();
    if (_currencyController->TryPurchaseWithEnergy(price, true)) _orderDeliveryController->SpeedUpTimer();
}

void OrderDeliveryInfoView::SpeedUpWithAd() {
    if (!_orderDeliveryController || !_adController) return;
    // The callback holds its own reference to the controller and does not capture this, so it
    // still works if the view is destroyed while the ad is showing.
    auto controller = _orderDeliveryController;
    _adController->ShowRewardedVideo(Gameplay::AdModule::AdPlacements::SPEED_UP, [controller](Gameplay::AdModule::AdStatus status) {
        // Any other status ends without a delivery.
        if (status == Gameplay::AdModule::AdStatus::Completed) controller->SpeedUpTimer();
    });
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
