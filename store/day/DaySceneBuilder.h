#pragma once
#include "store/boot/scene/HudBuilder.h"
#include "store/boot/scene/SceneBuilder.h"
#include "store/day/DayEndButton.h"
#include "store/day/DayEndPanel.h"
#include "store/day/DayUI.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/SkyboxChanger.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

struct DaySceneObjects {
    OpenAndCloseSigns* signs = nullptr;  // on "OpenAndCloseSigns"
    DayUI* dayUI = nullptr;              // "DayUI" on the HUD
    SkyboxChanger* skyboxChanger = nullptr;
    DayEndButton* dayEndButton = nullptr;  // "DayEndButton" on the HUD
    DayEndPanel* dayEndPanel = nullptr;    // "DayEndPanel" under the panels (inactive)
};

// The day's scene objects: the signs' behaviour and lettering, the HUD's day and
// clock, the three skies (the first is the scene's sky), the day-end button and the
// summary panel.
DaySceneObjects BuildDayScene(StoreScene::SceneBuilder& builder, const StoreScene::HudObjects& hud);

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
