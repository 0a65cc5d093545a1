/*
 * Opens the shop panel when the player uses the computer, and gives tutorials a position to point
 * at.
 */
#include "store/shop/ComputerInteract.h"

#include "platform/engine/Transform.h"
#include "store/shop/ShopUIPanel.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

void ComputerInteract::Construct(std::shared_ptr<ScenePanelContainer> scenePanelContainer) {
    _scenePanelContainer = std::move(scenePanelContainer);
}

void ComputerInteract::Interact(InteractionInfo) { _scenePanelContainer->GetPanel<ShopUIPanel>()->Display(ShopPanelTab::Product); }

engine::Vector3 ComputerInteract::GetTutorialPoint() const {
    // With no point set, the computer's own object stands in, so a caller gets a position either
    // way.
    const engine::GameObject* point = _tutorialPoint ? _tutorialPoint.Get() : gameObject();
    return point->transform().position();
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
