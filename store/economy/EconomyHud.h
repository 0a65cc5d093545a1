#pragma once
#include "store/boot/scene/HudBuilder.h"

namespace LumaroSimulator::CurrencyModule {

// Gives the HUD its live parts: the money and energy counters, the shop level with its
// experience bar, the shop button's badge dot, and the level-up panel among the panels.
void AttachEconomyHud(const LumaroSimulator::Scripts::Runtime::StoreScene::HudObjects& hud);

}  // namespace LumaroSimulator::CurrencyModule
