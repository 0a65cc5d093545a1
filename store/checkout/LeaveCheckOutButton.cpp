/*
 * Handles the leave click by removing IsCashier first and then requesting an interstitial,
 * skipping whichever service is null.
 */
#include "store/checkout/LeaveCheckOutButton.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

void LeaveCheckOutButton::OnLeaveCheckOut() {
    if (_playerState) _playerState->RemoveState(PlayerModule::PlayerState::IsCashier);
    if (_interstitialAdTrigger) _interstitialAdTrigger->ShowInterstitial(nullptr);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
