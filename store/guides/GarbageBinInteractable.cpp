/*
 * Accepts an order box from the player's hands and throws it away. CanInteract decides whether the
 * bin responds; Interact then removes the box from the saved data, releases it from the player and
 * starts a tween that destroys it on landing. Interact checks the held object again but not the
 * tutorial condition, so CanInteract has to be asked first.
 */
#include "store/guides/GarbageBinInteractable.h"

#include "platform/tween/Targets.h"
#include "store/boxes/OrderBoxView.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::Garbage {

using OrderDeliveryModule::OrderBoxView;

void GarbageBinInteractable::Construct(std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                                       std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController) {
    _playerSelectionController = std::move(playerSelectionController);
    _tutorialController = std::move(tutorialController);
}

engine::Vector3 GarbageBinInteractable::GetTopPoint() const {
    auto* entry = _garbageEntryTransform.Get();
    // Without an entry object the bin's own position serves.
    return entry ? entry->transform().position() : transform().position();
}

bool GarbageBinInteractable::CanInteract() {
    const bool unlocked =
        (_tutorialController && _tutorialController->IsTutorialCompleted(TutorialModule::Scripts::Tutorials::PLACE_PRODUCT_TUTORIAL)) ||
        (_canGarbageBinInteract && _canGarbageBinInteract());
    // With empty hands the cast gives null, so the answer is false even when unlocked.
    return unlocked && _playerSelectionController && dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable());
}

void GarbageBinInteractable::Interact(InteractionModule::InteractionInfo) {
    if (!_playerSelectionController) return;
    auto* box = dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable());
    if (!box) return;
    box->RemoveBoxFromData();
    // From here on the box is reached through the local pointer, as the player no longer holds it.
    _playerSelectionController->RemoveGrippable();
    for (engine::Collider* c : box->Colliders())
        if (c) c->SetEnabled(false);
    engine::GameObject* object = box->gameObject();
    object->SetParent(nullptr, true);

    // Nothing keeps a binned box: it is destroyed where it lands.
    engine::Handle<engine::GameObject> binned(object);
    // Join runs the shrinking alongside the jump, both lasting 0.3 seconds.
    tween::NewSequence()
        .Append(tween::JumpTo(object, GetTopPoint(), JUMP_POWER, JUMP_COUNT, THROW_DURATION))
        .Join(tween::ScaleTo(object, 0.0f, THROW_DURATION))
        .SetTarget(object)
        .OnComplete([binned] {
            // The object may be destroyed by other means during the flight, in which case the
            // handle yields null.
            if (auto* o = binned.Get()) engine::GameObject::Destroy(o);
        });
}

}  // namespace LumaroSimulator::Scripts::Runtime::Garbage
