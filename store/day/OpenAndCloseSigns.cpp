/*
 * Keeps the two signs in step with the store's open flag and lets the player open the store
 * through them. Opening is refreshed directly in Interact, while closing arrives through the
 * controller's event.
 */
#include "store/day/OpenAndCloseSigns.h"

#include "platform/engine/Transform.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

using TutorialModule::Scripts::Tutorials;

void OpenAndCloseSigns::Start() {
    UpdateSigns();
    if (!_storeDayController) return;
    _storeDayController->OnStoreClosedEvent.Subscribe(this, &OpenAndCloseSigns::OnStoreClosed);
    _subscribed = true;
}

void OpenAndCloseSigns::OnDestroy() {
    if (_subscribed) _storeDayController->OnStoreClosedEvent.Unsubscribe(this, &OpenAndCloseSigns::OnStoreClosed);
    _subscribed = false;
}

bool OpenAndCloseSigns::CanInteract() {
    if (!_storeDayController || !_tutorialController) return false;
    // Zero elapsed time is what limits opening to once a day: after closing, the time stays above
    // zero until EndDay resets it.
    return _tutorialController->IsTutorialCompleted(Tutorials::SET_PRICE_TUTORIAL) && !_storeDayController->IsStoreOpen() &&
           _storeDayController->ElapsedTime() == 0;
}

void OpenAndCloseSigns::Interact(InteractionModule::InteractionInfo) {
    if (!_storeDayController) return;
    if (!_storeDayController->IsStoreOpen() && _storeDayController->ElapsedTime() == 0) {
        _storeDayController->OpenStore();
        // The controller has no event for opening, so the signs are refreshed here.
        UpdateSigns();
    }
}

engine::Vector3 OpenAndCloseSigns::GetTutorialPoint() const {
    return _tutorialPoint ? _tutorialPoint->transform().position() : transform().position();
}

void OpenAndCloseSigns::UpdateSigns() {
    // Without a controller the store counts as closed and the closed sign shows.
    const bool open = _storeDayController && _storeDayController->IsStoreOpen();
    if (_openSign) _openSign->SetActive(open);
    if (_closeSign) _closeSign->SetActive(!open);
}

void OpenAndCloseSigns::OnStoreClosed() { UpdateSigns(); }

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
