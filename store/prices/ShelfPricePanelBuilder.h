#pragma once
#include "platform/engine/GameObject.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// Builds the price panel (closed) under the HUD's panels root.
ShelfPriceUpdateUIPanel* BuildShelfPriceUpdatePanel(engine::GameObject* panelsRoot);

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
