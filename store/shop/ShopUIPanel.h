#pragma once
#include "framework/ui/UIPanel.h"
#include "store/shop/ShopPanelTab.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The computer shop's panel (a scene panel). Its sections, tabs and cart build on this.
class ShopUIPanel : public LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel {
public:
    // Opens the panel on the tab.
    virtual void Display(ShopPanelTab tab) {
        (void)tab;
        TogglePanel(true);
    }
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
