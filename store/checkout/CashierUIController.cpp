/*
 * Reacts to two events: a change of the player's cashier state swaps the listed HUD objects for
 * the leave button or back, and a customer's payment opens the panel for that way of paying. Start
 * subscribes and OnDestroy undoes it. ToggleUI records visibility on entering, and the call on
 * leaving depends on that record.
 */
#include "store/checkout/CashierUIController.h"

#include "framework/audio/AudioLibrary.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller {

using Model::ScreenState;
using PlayerModule::PlayerState;

void CashierUIController::SetObjectsToClose(const std::vector<engine::GameObject*>& objects) {
    objectsToClose.clear();
    for (auto* o : objects) objectsToClose.emplace_back(o);
}

void CashierUIController::Start() {
    if (_leaveCheckOutButton) _leaveCheckOutButton->gameObject()->SetActive(false);
    // Both controllers are needed; if either is null nothing is subscribed, and _subscribed stays
    // false so that OnDestroy touches neither.
    if (!_playerStateController || !_checkoutScreenController) return;
    _playerStateController->OnStateChanged.Subscribe(this, &CashierUIController::OnStateChanged);
    _checkoutScreenController->OnCustomerPaid.Subscribe(this, &CashierUIController::OnCustomerPaid);
    _subscribed = true;
}

void CashierUIController::OnDestroy() {
    if (!_subscribed) return;
    _playerStateController->OnStateChanged.Unsubscribe(this, &CashierUIController::OnStateChanged);
    _checkoutScreenController->OnCustomerPaid.Unsubscribe(this, &CashierUIController::OnCustomerPaid);
    _subscribed = false;
}

void CashierUIController::OnStateChanged(PlayerState state) {
    if (state != PlayerState::IsCashier) return;
    // The argument tells only which state changed; asking the controller tells whether it was
    // entered or left.
    ToggleUI(!_playerStateController->HasState(PlayerState::IsCashier));
}

void CashierUIController::OnCustomerPaid(ScreenState state) {
    if (state == ScreenState::CreditCard) {
        if (_posPaymentPanel) _posPaymentPanel->SetActive(true);
    } else if (state == ScreenState::Cash) {
        if (_cashPaymentPanel) _cashPaymentPanel->SetActive(true);
        if (_audioService) _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::REGISTER_OPEN, 1, 1, false);
    }
}

void CashierUIController::ToggleUI(bool status) {
    for (const auto& handle : objectsToClose) {
        engine::GameObject* o = handle.Get();
        if (!o) continue;
        if (!status) {
            // Recorded before hiding, so an object that was already hidden on entry stays hidden
            // on leaving.
            _activeBeforeCashier[o] = o->activeSelf();
            o->SetActive(false);
        } else {
            auto it = _activeBeforeCashier.find(o);
            if (it != _activeBeforeCashier.end()) o->SetActive(it->second);
        }
    }
    // Dropped so that the next entry starts with a fresh record.
    if (status) _activeBeforeCashier.clear();
    if (_leaveCheckOutButton) _leaveCheckOutButton->gameObject()->SetActive(!status);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller
