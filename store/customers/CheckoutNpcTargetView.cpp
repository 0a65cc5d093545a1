/*
 * Stores the counter's scene points and the services it needs, and turns a player's click into the
 * cashier state. The state controller is the shared truth: CanInteract reads it to refuse a second
 * use, and Interact writes to it. SetPoints and Construct fill separate fields, so neither depends
 * on the other having run.
 */
#include "store/customers/CheckoutNpcTargetView.h"

#include "store/customers/CustomerStoreLinks.h"
#include "store/player/ThrowCollisionChecker.h"
#include "store/player/PlayerSelectionController.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void CheckoutNpcTargetView::InjectConstruct(KorvelInjector::KorvelContainer& container) {
    // Construct's parameter list decides which services are asked for, so a new dependency is
    // added there.
    KorvelInjector::detail::InvokeConstruct<CheckoutNpcTargetView>(*this, container, &CheckoutNpcTargetView::Construct);
}

void CheckoutNpcTargetView::Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                                      std::shared_ptr<PlayerStateController> playerStateController,
                                      std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController) {
    _signalTransceiver = std::move(signalTransceiver);
    _playerStateController = std::move(playerStateController);
    _playerSelectionController = std::move(playerSelectionController);
}

void CheckoutNpcTargetView::SetPoints(engine::GameObject* tablePosition, engine::GameObject* playerPosition, engine::GameObject* playerLookTarget,
                                      std::vector<engine::GameObject*> colliders) {
    _checkoutTablePosition = tablePosition;
    _checkoutPlayerPosition = playerPosition;
    _checkOutPlayerLookTarget = playerLookTarget;
    // Cleared first, so a second call replaces the colliders instead of adding to them.
    _colliders.clear();
    for (auto* c : colliders) _colliders.emplace_back(c);
}

// The first collider marks the point, so the order given to SetPoints matters. The result is null
// when there are no colliders.
engine::GameObject* CheckoutNpcTargetView::GetTutorialPoint() const { return _colliders.empty() ? nullptr : _colliders.front().Get(); }

bool CheckoutNpcTargetView::CanInteract() {
    // Without a state controller the counter refuses use.
    if (!_playerStateController) return false;
    if (_playerStateController->HasState(PlayerModule::PlayerState::IsCashier)) return false;
    return !Links::PlayerHoldsSomething(_playerSelectionController.get());
}

void CheckoutNpcTargetView::Interact(InteractionModule::InteractionInfo) {
    if (!_playerStateController) return;
    // Checks the state again, so calling this without CanInteract does not add IsCashier twice.
    // Full hands are tested in CanInteract alone.
    if (!_playerStateController->HasState(PlayerModule::PlayerState::IsCashier)) _playerStateController->AddState(PlayerModule::PlayerState::IsCashier);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
