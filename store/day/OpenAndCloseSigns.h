/*
 * Declares the clickable component behind the store's signs. The interaction side asks through
 * CanInteract and acts through Interact, and both read the store's state from the shared day
 * controller, so no copy of the open flag is kept here. The scene builder provides the objects
 * through SetSigns, and Construct provides the controllers.
 */
#pragma once
#include <memory>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "store/day/StoreDayController.h"
#include "store/interaction/IInteractable.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// The open and closed signs on the front wall: one shows at a time; using them
// opens the store once a day, after the set-price tutorial.
class OpenAndCloseSigns : public engine::Component,
                          public InteractionModule::IInteractable,
                          public KorvelInjector::InjectAttribute<OpenAndCloseSigns> {
public:
    // Both controllers matter for use: CanInteract answers false while either one is null.
    void Construct(std::shared_ptr<StoreDayController> storeDayController, std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController) {
        _storeDayController = std::move(storeDayController);
        _tutorialController = std::move(tutorialController);
    }
    // Takes the objects to switch on and off, which the scene builder passes as groups holding a
    // sign and its letters. The tutorial point is separate because a group's own position need not
    // be the sign's.
    void SetSigns(engine::GameObject* openSign, engine::GameObject* closeSign, engine::GameObject* tutorialPoint) {
        _openSign = openSign;
        _closeSign = closeSign;
        _tutorialPoint = tutorialPoint;
    }

    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::DefaultClick; }
    bool CanInteract() override;
    void Interact(InteractionModule::InteractionInfo interactionInfo) override;
    // World position of the tutorial point, or of this component's object when no point is set.
    engine::Vector3 GetTutorialPoint() const;
    void UpdateSigns();
    void OnStoreClosed();

    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::GameObject> _openSign;
    engine::Handle<engine::GameObject> _closeSign;
    engine::Handle<engine::GameObject> _tutorialPoint;
    std::shared_ptr<StoreDayController> _storeDayController;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
