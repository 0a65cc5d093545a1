#pragma once
#include "store/boot/scene/HudBuilder.h"
#include "store/tutorials/TutorialCanvas.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Registers the overlay and welcome panel templates ("Panels/InGameTutorialInfoPanel",
// "Panels/WelcomeTutorialPanel").
void RegisterTutorialTemplates();

// Puts the tutorial canvas on the HUD's tutorial area, with its edge pointer, and
// hands it the HUD groups whose alphas the tutorials set.
TutorialCanvas* AttachTutorialCanvas(const LumaroSimulator::Scripts::Runtime::StoreScene::HudObjects& hud);

}  // namespace LumaroSimulator::TutorialModule::Scripts
