#pragma once
#include "platform/engine/Component.h"
#include "store/shop/ShopPanelSectionView.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The services section: shows its content as built, nothing to refresh.
class ServiceSectionView : public ShopPanelSectionView {
public:
    void DisplayTab(ShopPanelTab) override {}
};

// The Store section with the ad-reward cards; the cards refresh themselves.
class ShopSectionView : public ShopPanelSectionView {
public:
    void DisplayTab(ShopPanelTab) override {}
};

// Marks a section button of the shop panel.
class ShopSectionButton : public engine::Component {};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
