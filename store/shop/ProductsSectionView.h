/*
 * Declares a section that joins a product list to a cart. Its lasting state is a pool of card rows
 * and the cart's lines, both cloned from templates on demand. The handles must be set before
 * Construct, which stores the dependencies and connects the events; OnDestroy disconnects them.
 * The list and the cart meet in the selection event, and the cart and the total in the line event.
 */
#pragma once
#include <memory>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "store/badges/BadgeController.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/catalogue/ShopData.h"
#include "store/economy/FloatingValue.h"
#include "store/licences/ShopLicenceController.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/shop/ProductInCartView.h"
#include "store/shop/ProductParent.h"
#include "store/shop/ShopPanelSectionView.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The goods-and-racks section: the Product and Furniture tabs list the catalogue rows
// of the owned licences as cards, two per row; the cart below collects the chosen
// boxes and orders them in one payment.
class ProductsSectionView : public ShopPanelSectionView, public KorvelInjector::InjectAttribute<ProductsSectionView> {
public:
    using BadgeController = LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeController;
    using ShopLicenceController = LumaroSimulator::Scripts::Runtime::LicenseModule::ShopLicenceController;
    using OrderDeliveryController = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderDeliveryController;
    using ProductAssetProvider = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductAssetProvider;
    using IAudioService = Gameplay::AudioModule::IAudioService;
    using OrderType = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType;

    // Set when the panel is built. The templates are inactive objects cloned per row and line.
    engine::Handle<engine::ui::Toggle> _productsSectionButton, _furnitureSectionButton;
    // Cloned when a list needs more rows than were made before.
    engine::Handle<ProductParent> _productParentTemplate;
    engine::Handle<ProductInCartView> _productInCartView;
    // Without its parent here, a row or a line is not made.
    engine::Handle<engine::GameObject> _productContentParent, _productInCartViewParent;
    engine::Handle<engine::ui::Text> _totalPriceText;

    void Construct(std::shared_ptr<ShopData> shopData, std::shared_ptr<ShopLicenceController> shopLicenceController,
                   std::shared_ptr<OrderDeliveryController> orderDeliveryController, std::shared_ptr<ProductAssetProvider> productAssetProvider,
                   std::shared_ptr<IAudioService> audioService, std::shared_ptr<BadgeController> badgeController);

    // Clears the section's badge and redraws the list even when the tab is already open.
    void DisplayTab(ShopPanelTab tab) override;
    void OnProductTabSelected(bool isOn);
    void OnFurnitureTabSelected(bool isOn);
    void DisplayProducts(OrderType orderType);
    // Adds to the product's line if there is one, so a product takes at most one line.
    void OnProductSelected(const ProductInfo& product, int count);
    // Destroys a line whose count has fallen to 0 or below, so callers must not rely on the line
    // afterwards.
    void OnCartItemUpdated(const ProductInfo& product, ProductInCartView* line);
    LumaroSimulator::Scripts::FloatingValue GetTotalPrice() const;
    void UpdateTotalPrice();
    // Wired to the buy button. An empty cart orders nothing.
    void BuyProducts();
    void ClearCart();
    bool HasAnyItemInCart(OrderType orderType) const;
    // The row may be at most the number of rows made so far, since a new one is appended.
    ProductParent* GetOrCreateProductParent(int row);
    // Null for a negative index or a row not yet made.
    ShopProductView* GetShopProductView(int index) const;

    const ProductCart& Cart() const { return _productInCartViews; }
    const std::vector<engine::Handle<ProductParent>>& ProductParents() const { return _productParents; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    void ListenEvents();
    void UnsubscribeFromEvents();

    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<ShopLicenceController> _shopLicenceController;
    std::shared_ptr<OrderDeliveryController> _orderDeliveryController;
    std::shared_ptr<ProductAssetProvider> _productAssetProvider;
    std::shared_ptr<IAudioService> _audioService;
    std::shared_ptr<BadgeController> _badgeController;
    // Grows and never shrinks; rows not in use stay hidden for the next list.
    std::vector<engine::Handle<ProductParent>> _productParents;
    // Holds plain pointers, so a destroyed line must be taken out at once.
    ProductCart _productInCartViews;
    // Keeps subscribing and unsubscribing paired when either is called twice.
    bool _listening = false;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
