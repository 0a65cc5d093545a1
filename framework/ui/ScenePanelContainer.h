#pragma once
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"

namespace LumaroSimulator::Scripts::Runtime::UI::Panel {

// The panels of the loaded scene by exact run-time type, found once at construction
// (inactive ones included). Panels that appear later are never added.
class ScenePanelContainer {
public:
    using Inject = KorvelInjector::Ctor<>;

    // Fails when two scene panels have the same type.
    ScenePanelContainer();

    // The scene panel whose run-time type is exactly T; an error when there is none.
    template <class T>
    T* GetPanel() const {
        for (const auto& [type, panel] : _uiPanelsOnScene) {
            if (type != std::type_index(typeid(T))) continue;
            auto* typed = dynamic_cast<T*>(panel.Get());
            if (!typed) throw std::runtime_error("ScenePanelContainer: the panel of type " + std::string(typeid(T).name()) + " is gone");
            return typed;
        }
        throw std::out_of_range("ScenePanelContainer: no scene panel of type " + std::string(typeid(T).name()));
    }

    // True if any scene panel is active in the hierarchy and enabled.
    bool IsAnyPanelActive() const;

private:
    std::vector<std::pair<std::type_index, engine::Handle<UIPanel>>> _uiPanelsOnScene;
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI::Panel
