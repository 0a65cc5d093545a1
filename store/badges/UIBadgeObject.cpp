/*
 * Shows or hides its own object to match one badge. Awake, OnEnable and the badge signal all lead
 * to Refresh, which asks the controller for the current state.
 */
#include "store/badges/UIBadgeObject.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::BadgeModule {

void UIBadgeObject::Construct(std::shared_ptr<BadgeController> badgeController,
                              std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) {
    _badgeController = std::move(badgeController);
    _signalTransceiver = std::move(signalTransceiver);
}

void UIBadgeObject::Awake() {
    if (_signalTransceiver) {
        _signalTransceiver->Subscribe<BadgeStatusUpdatedSignal>(this, &UIBadgeObject::OnBadgeStatusUpdated);
        _subscribed = true;
    }
    Refresh();
}

void UIBadgeObject::OnEnable() { Refresh(); }

void UIBadgeObject::OnDestroy() {
    // The flag is set only if Awake had a bus, so it also guards the pointer used below.
    if (!_subscribed) return;
    _signalTransceiver->Unsubscribe<BadgeStatusUpdatedSignal>(this, &UIBadgeObject::OnBadgeStatusUpdated);
    _subscribed = false;
}

// The payload is ignored: a signal about another badge just rereads this one's state.
void UIBadgeObject::OnBadgeStatusUpdated(BadgeStatusUpdatedSignal) { Refresh(); }

void UIBadgeObject::Refresh() {
    // Without a controller the object keeps whatever active state it has.
    if (!_badgeController) return;
    gameObject()->SetActive(_badgeController->HasBadge(_badgeId));
}

}  // namespace LumaroSimulator::Scripts::Runtime::BadgeModule
