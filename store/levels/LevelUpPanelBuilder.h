#pragma once
#include "platform/engine/GameObject.h"
#include "store/levels/LevelUpUIPanel.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

// The level-up panel (closed) under the scene's panels root: a dimmed backdrop and a
// window with the level reached, up to REWARD_LINES reward lines or a no-reward line,
// and the keep-playing button.
struct LevelUpPanelBuilder {
    static constexpr int REWARD_LINES = 4;
    static LevelUpUIPanel* Build(engine::GameObject* panelsRoot);
};

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
