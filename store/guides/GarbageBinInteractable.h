#pragma once
#include <functional>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "store/interaction/IInteractable.h"
#include "store/player/PlayerSelectionController.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::Scripts::Runtime::Garbage {

// The bin by the door: takes the held order box, drops it from the saved boxes and
// hops it into the bin's opening, shrinking it away; the box is gone when it lands.
class GarbageBinInteractable : public engine::Component,
                               public InteractionModule::IInteractable,
                               public KorvelInjector::InjectAttribute<GarbageBinInteractable> {
public:
    static constexpr float JUMP_POWER = 0.5f;
    static constexpr int JUMP_COUNT = 1;
    static constexpr float THROW_DURATION = 0.3f;

    void Construct(std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController);

    // Where the tutorial shows its arrow: the bin's opening.
    engine::Vector3 GetTopPoint() const;

    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::DefaultClick; }
    bool CanInteract() override;
    void Interact(InteractionModule::InteractionInfo interactionInfo) override;

    // While the place-product tutorial runs, it may let the bin be used before it completes.
    void SetTutorialAllowance(std::function<bool()> canGarbageBinInteract) { _canGarbageBinInteract = std::move(canGarbageBinInteract); }

    void SetGarbageEntry(engine::GameObject* entry) { _garbageEntryTransform = entry; }

private:
    engine::Handle<engine::GameObject> _garbageEntryTransform;
    std::shared_ptr<PlayerModule::PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    std::function<bool()> _canGarbageBinInteract;
};

}  // namespace LumaroSimulator::Scripts::Runtime::Garbage
