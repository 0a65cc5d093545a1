#pragma once
#include "platform/engine/GameObject.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/shop/ShopUIPanel.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

class LicensesSectionView;

// The parts of the shop panel others look up (tests, the tutorials through the panel).
struct ShopPanelObjects {
    ShopUIPanel* panel = nullptr;              // "ShopUIPanel" (inactive until opened)
    ShopPanelTutorialHelper* tutorialHelper = nullptr;
    ProductsSectionView* productsSection = nullptr;  // section 0: Product, Furniture
    LicensesSectionView* licensesSection = nullptr;  // section 1: License
    engine::GameObject* storeSection = nullptr;      // section 2: Store (ad rewards)
    engine::ui::Button* exitButton = nullptr;
    engine::ui::Button* buyButton = nullptr;
};

// Registers the card row and cart line templates ("ShopPanel/ProductParent",
// "ShopPanel/ProductInCartView") and the Store tab's items ("StoreItemAssetDatabase").
void RegisterShopContent();

// Builds the shop panel under `panelsRoot` (a reference-resolution UI root): section
// buttons on the left, the sections on the right, the exit button in the corner.
ShopPanelObjects BuildShopPanel(engine::GameObject* panelsRoot);

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
