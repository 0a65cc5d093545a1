#pragma once
#include <algorithm>
#include <vector>

<<<<<<< HEAD
#include "platform/engine/Component.h"
=======
#include "framework/ui/UIComponentBase.h"
>>>>>>> main
#include "store/shop/ShopPanelTab.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

<<<<<<< HEAD
// One section of the shop panel; it shows the tabs listed for it (the first is its first tab).
class ShopPanelSectionView : public engine::Component {
public:
    std::vector<ShopPanelTab> _shopPanelTabs;

    bool CanDisplayTab(ShopPanelTab tab) const { return std::find(_shopPanelTabs.begin(), _shopPanelTabs.end(), tab) != _shopPanelTabs.end(); }
    ShopPanelTab GetFirstTab() const { return _shopPanelTabs.front(); }
=======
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

>>>>>>> main
    virtual void DisplayTab(ShopPanelTab tab) = 0;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
