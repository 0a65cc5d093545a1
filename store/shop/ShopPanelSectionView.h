#pragma once
#include <algorithm>
#include <vector>

#include "platform/engine/Component.h"
#include "store/shop/ShopPanelTab.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// One section of the shop panel; it shows the tabs listed for it (the first is its first tab).
class ShopPanelSectionView : public engine::Component {
public:
    std::vector<ShopPanelTab> _shopPanelTabs;

    bool CanDisplayTab(ShopPanelTab tab) const { return std::find(_shopPanelTabs.begin(), _shopPanelTabs.end(), tab) != _shopPanelTabs.end(); }
    ShopPanelTab GetFirstTab() const { return _shopPanelTabs.front(); }
    virtual void DisplayTab(ShopPanelTab tab) = 0;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
