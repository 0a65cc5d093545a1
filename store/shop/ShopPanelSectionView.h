#pragma once
#include <algorithm>
#include <vector>

#include "framework/ui/UIComponentBase.h"
#include "store/shop/ShopPanelTab.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// One section of the shop panel (goods and racks, licences, ad rewards, services).
// `_shopPanelTabs` is set when the panel is built; its first entry is the tab the
// section opens on.
class ShopPanelSectionView : public Gameplay::UI::UIComponentBase {
public:
    std::vector<ShopPanelTab> _shopPanelTabs;

    bool CanDisplayTab(ShopPanelTab tab) const {
        return std::find(_shopPanelTabs.begin(), _shopPanelTabs.end(), tab) != _shopPanelTabs.end();
    }
    // The section's first tab (Product when the section lists none).
    ShopPanelTab GetFirstTab() const { return _shopPanelTabs.empty() ? ShopPanelTab::Product : _shopPanelTabs.front(); }

    virtual void DisplayTab(ShopPanelTab tab) = 0;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
