/*
 * Joins three roles in one scene object: a target that customers walk to, a thing the player can
 * click, and a receiver of injected services. Customers use the position data inherited from the
 * base, while the points held here serve the products on the table and the player's seat. The
 * checkout line reads the table position when its head is ready to pay.
 */
#pragma once
#include <memory>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "store/customers/NpcTargetViewBase.h"
#include "store/interaction/IInteractable.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {
// A forward declaration is enough here, as the header only holds and passes a shared pointer to
// it; the source file includes the full type.
class PlayerSelectionController;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// The counter: where the head of the line stands, where products are laid out and
// where the player sits as cashier. Using it makes the player the cashier.
class CheckoutNpcTargetView : public NpcTargetViewBase,
                              public InteractionModule::IInteractable,
                              public KorvelInjector::IConstructInjectable {
public:
    void InjectConstruct(KorvelInjector::KorvelContainer& container) override;
    using PlayerStateController = StateController<PlayerModule::PlayerState>;

    // The Checkout type is fixed at construction. The points and services stay empty until
    // SetPoints and Construct run.
    CheckoutNpcTargetView() : NpcTargetViewBase(NpcTargetViewType::Checkout) {}

    void Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                   std::shared_ptr<PlayerStateController> playerStateController,
                   std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController);

    void SetPoints(engine::GameObject* tablePosition, engine::GameObject* playerPosition, engine::GameObject* playerLookTarget,
                   std::vector<engine::GameObject*> colliders);

    // Like the two getters below, gives null until SetPoints has supplied an object.
    engine::GameObject* TablePosition() const { return _checkoutTablePosition.Get(); }
    engine::GameObject* CheckoutPlayerPosition() const { return _checkoutPlayerPosition.Get(); }
    engine::GameObject* CheckoutPlayerLookTarget() const { return _checkOutPlayerLookTarget.Get(); }
    engine::GameObject* GetTutorialPoint() const;

    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::DefaultClick; }
    // Asks whether a click may be offered; it changes no state.
    bool CanInteract() override;
    void Interact(InteractionModule::InteractionInfo interactionInfo) override;

private:
    engine::Handle<engine::GameObject> _checkoutTablePosition;
    engine::Handle<engine::GameObject> _checkoutPlayerPosition;
    engine::Handle<engine::GameObject> _checkOutPlayerLookTarget;
    // Order counts: the first entry is the tutorial point.
    std::vector<engine::Handle<engine::GameObject>> _colliders;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    // Null until Construct; CanInteract and Interact both test it before use.
    std::shared_ptr<PlayerStateController> _playerStateController;
    std::shared_ptr<PlayerModule::PlayerSelectionController> _playerSelectionController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
