#pragma once
#include "framework/ui/UIPanel.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The computer shop's panel (a scene panel). Its sections, tabs and cart build on this.
class ShopUIPanel : public LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel {};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
