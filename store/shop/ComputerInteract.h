/*
 * Joins a click on the computer to the scene's panels: injection hands over the panel container,
 * and a click then looks up the shop panel in it rather than keeping a pointer of its own.
 */
#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "store/interaction/IInteractable.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The store's computer: using it opens the shop panel on its Product tab.
class ComputerInteract : public engine::Component,
                         public LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable,
                         public KorvelInjector::InjectAttribute<ComputerInteract> {
public:
    using ScenePanelContainer = LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;
    using InteractionType = LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionType;
    using InteractionInfo = LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionInfo;

    // Where the tutorials point at the computer; set when the scene is built.
    engine::Handle<engine::GameObject> _tutorialPoint;

    void Construct(std::shared_ptr<ScenePanelContainer> scenePanelContainer);
    // A single click is enough; nothing has to be held down, unlike stocking a shelf.
    InteractionType GetInteractionType() const override { return InteractionType::DefaultClick; }
    bool CanInteract() override { return true; }
    void Interact(InteractionInfo interactionInfo) override;
    // Reads the position at the moment of the call, so a moved point is followed.
    engine::Vector3 GetTutorialPoint() const;

private:
    // Set by Construct and used by Interact without a null test, so construction must come first.
    std::shared_ptr<ScenePanelContainer> _scenePanelContainer;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
