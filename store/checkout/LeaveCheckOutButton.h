/*
 * Declares the button that ends cashier mode; Construct hands it the player's states and the ad
 * trigger, and OnLeaveCheckOut uses both on a click.
 */
#pragma once
#include <memory>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIComponentBase.h"
#include "framework/util/StateController.h"
#include "monetization/fronts/AdServices.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

// The HUD button that takes the player out of cashier mode.
class LeaveCheckOutButton : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<LeaveCheckOutButton> {
public:
    // Until this has run both pointers are null, and OnLeaveCheckOut then does nothing. The button
    // shares ownership of both objects, so they live at least as long as it holds them.
    void Construct(std::shared_ptr<StateController<PlayerModule::PlayerState>> playerState,
                   std::shared_ptr<KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger> interstitialAdTrigger) {
        _playerState = std::move(playerState);
        _interstitialAdTrigger = std::move(interstitialAdTrigger);
    }

    // Bound to the button's click.
    void OnLeaveCheckOut();

private:
    std::shared_ptr<StateController<PlayerModule::PlayerState>> _playerState;
    std::shared_ptr<KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger> _interstitialAdTrigger;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
