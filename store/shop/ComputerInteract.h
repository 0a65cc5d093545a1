#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The store's computer: using it opens the shop panel on its Product tab.
class ComputerInteract : public engine::Component, public KorvelInjector::InjectAttribute<ComputerInteract> {
public:
    using ScenePanelContainer = LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;

    // Where the tutorials point at the computer; set when the scene is built.
    engine::Handle<engine::GameObject> _tutorialPoint;

    void Construct(std::shared_ptr<ScenePanelContainer> scenePanelContainer);
    void Interact();
    engine::Vector3 GetTutorialPoint() const;

private:
    std::shared_ptr<ScenePanelContainer> _scenePanelContainer;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
