#pragma once
#include <memory>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/ui/UIComponentBase.h"
#include "monetization/fronts/AdServices.h"
#include "store/day/StoreDayController.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// The HUD button that ends the day: shown once the store is closed and no customer
// with products is left; it opens the day's summary.
class DayEndButton : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<DayEndButton> {
public:
    using InterstitialAdTrigger = KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger;
    static constexpr const char* DAY_COMPLETED_EVENT = "day_completed";

    DayEndButton() = default;
    explicit DayEndButton(std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger) : _interstitialAdTrigger(std::move(interstitialAdTrigger)) {}

    void Construct(std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer, std::shared_ptr<StoreDayController> storeDayController,
                   std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger, std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                   std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData) {
        _scenePanelContainer = std::move(scenePanelContainer);
        _storeDayController = std::move(storeDayController);
        _interstitialAdTrigger = std::move(interstitialAdTrigger);
        _signalTransceiver = std::move(signalTransceiver);
        _userData = std::move(userData);
    }

    // The button's press. The day may have stopped being endable since the button
    // showed (a customer took products after closing): then it only hides.
    void OnClick();
    void OnDayEndableStatusChanged();
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<UI::Panel::ScenePanelContainer> _scenePanelContainer;
    std::shared_ptr<StoreDayController> _storeDayController;
    std::shared_ptr<InterstitialAdTrigger> _interstitialAdTrigger;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
