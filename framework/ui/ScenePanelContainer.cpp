/*
 * Indexes the scene's panels by run-time type at construction and tells whether one of them is
 * showing. Handles are kept, so a panel destroyed later is skipped by the activity check.
 */
#include "framework/ui/ScenePanelContainer.h"

#include "platform/engine/Engine.h"

namespace LumaroSimulator::Scripts::Runtime::UI::Panel {

ScenePanelContainer::ScenePanelContainer() {
    for (UIPanel* panel : engine::Engine::Current().FindAll<UIPanel>(true)) {
        // Dereferencing gives the type of the actual object, so subclasses of one panel class do
        // not clash.
        std::type_index type(typeid(*panel));
        for (const auto& entry : _uiPanelsOnScene)
            if (entry.first == type)
                throw std::invalid_argument("ScenePanelContainer: an item with the same key has already been added: " + panel->TypeName());
        _uiPanelsOnScene.emplace_back(type, panel);
    }
}

bool ScenePanelContainer::IsAnyPanelActive() const {
    for (const auto& [type, handle] : _uiPanelsOnScene)
        if (UIPanel* panel = handle.Get(); panel && panel->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace LumaroSimulator::Scripts::Runtime::UI::Panel
