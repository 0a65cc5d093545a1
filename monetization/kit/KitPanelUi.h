#pragma once
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"

namespace PyxMonetization::Scripts::Runtime {

// Full-screen kit panels built from the engine UI: an overlay canvas above the
// game that takes every touch, a title, a message and a row of buttons.
struct KitPanelUi {
    static constexpr int SORTING_ORDER = 30000;
    // Builds the canvas on root; returns the content box the texts and buttons go into.
    static engine::GameObject* BuildOverlay(engine::GameObject& root, const std::string& title, const std::string& message);
    // A button (named name) in the panel's button row; click runs onClick.
    static engine::GameObject* AddButton(engine::GameObject* content, const std::string& name, const std::string& label, int index, int count,
                                         std::function<void()> onClick);
};

}  // namespace PyxMonetization::Scripts::Runtime
