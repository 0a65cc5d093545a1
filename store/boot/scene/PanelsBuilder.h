#pragma once
#include "framework/settings/SettingsButton.h"
#include "framework/settings/SettingsPanel.h"
#include "platform/engine/GameObject.h"
#include "store/boot/scene/HudBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

struct PanelObjects {
    KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel* settingsPanel = nullptr;  // "SettingsPanel" (inactive)
    engine::GameObject* settingsWindow = nullptr;  // "Window": the centred box that springs open
    KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsButton* settingsButton = nullptr;  // "SettingsButton", beside the shop button
};

// Builds the scene panels under the HUD's panels root and the buttons that open them
// on the HUD. The panels start closed; the scene container finds them when it is built.
PanelObjects BuildPanels(const HudObjects& hud);

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
