/*
 * Runs the goods section: a tab toggle leads to DisplayProducts, which fills reused card rows from
 * the catalogue, and a card's selection event leads to OnProductSelected, which grows or creates a
 * cart line. A changed line reports back through its own event to OnCartItemUpdated, which drops
 * emptied lines and refreshes the total. BuyProducts hands a copy of the cart to the delivery
 * controller and clears it once the order is accepted. Construct must run first, with the toggles
 * already set.
 */
#include "store/shop/ProductsSectionView.h"

#include <algorithm>

#include "framework/audio/AudioLibrary.h"
#include "framework/audio/IAudioService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "store/badges/BadgeController.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/catalogue/ShopData.h"
#include "store/licences/ShopLicenceController.h"
#include "store/orders/OrderDeliveryController.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

using LumaroSimulator::Scripts::FloatingValue;
using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId;

void ProductsSectionView::Construct(std::shared_ptr<ShopData> shopData, std::shared_ptr<ShopLicenceController> shopLicenceController,
                                    std::shared_ptr<OrderDeliveryController> orderDeliveryController,
                                    std::shared_ptr<ProductAssetProvider> productAssetProvider, std::shared_ptr<IAudioService> audioService,
                                    std::shared_ptr<BadgeController> badgeController) {
    _shopData = std::move(shopData);
    _shopLicenceController = std::move(shopLicenceController);
    _orderDeliveryController = std::move(orderDeliveryController);
    _productAssetProvider = std::move(productAssetProvider);
    _audioService = std::move(audioService);
    _badgeController = std::move(badgeController);
    // The dependencies are stored before the events are connected, since the handlers use them.
    ListenEvents();
    UpdateTotalPrice();
}

void ProductsSectionView::ListenEvents() {
    // A second Construct must not subscribe again, or one selection would add its boxes twice.
    // Toggles set after the first pass get no listener.
    if (_listening) return;
    _listening = true;
    if (auto* t = _productsSectionButton.Get()) t->onValueChanged.AddListener(this, &ProductsSectionView::OnProductTabSelected);
    if (auto* t = _furnitureSectionButton.Get()) t->onValueChanged.AddListener(this, &ProductsSectionView::OnFurnitureTabSelected);
    ShopProductView::OnProductSelectedEvent().Subscribe(this, &ProductsSectionView::OnProductSelected);
    ProductInCartView::OnItemUpdatedEvent().Subscribe(this, &ProductsSectionView::OnCartItemUpdated);
}

void ProductsSectionView::UnsubscribeFromEvents() {
    if (!_listening) return;
    _listening = false;
    if (auto* t = _productsSectionButton.Get()) t->onValueChanged.RemoveListener(this, &ProductsSectionView::OnProductTabSelected);
    if (auto* t = _furnitureSectionButton.Get()) t->onValueChanged.RemoveListener(this, &ProductsSectionView::OnFurnitureTabSelected);
    // These two events are shared and outlive the section; a subscription left behind could call
    // into a destroyed object.
    ShopProductView::OnProductSelectedEvent().Unsubscribe(this, &ProductsSectionView::OnProductSelected);
    ProductInCartView::OnItemUpdatedEvent().Unsubscribe(this, &ProductsSectionView::OnCartItemUpdated);
}

void ProductsSectionView::OnDestroy() { UnsubscribeFromEvents(); }

void ProductsSectionView::OnDisable() {
    if (auto* t = _productsSectionButton.Get()) t->SetIsOn(false);
    if (auto* t = _furnitureSectionButton.Get()) t->SetIsOn(false);
}

void ProductsSectionView::DisplayTab(ShopPanelTab tab) {
    if (_badgeController) _badgeController->TryRemoveBadge(BadgeId::ProductSection);
    if (auto* t = _productsSectionButton.Get()) {
        const bool on = tab == ShopPanelTab::Product;
        t->SetIsOn(on);
        // Invoked by hand so that the list is rebuilt even when the toggle already stood at this
        // state, for instance after a licence was bought. The handlers ignore false.
        t->onValueChanged.Invoke(on);
    }
    if (auto* t = _furnitureSectionButton.Get()) {
        const bool on = tab == ShopPanelTab::Furniture;
        t->SetIsOn(on);
        t->onValueChanged.Invoke(on);
    }
}

void ProductsSectionView::OnProductTabSelected(bool isOn) {
    if (isOn) DisplayProducts(OrderType::Product);
}

void ProductsSectionView::OnFurnitureTabSelected(bool isOn) {
    if (isOn) DisplayProducts(OrderType::Furniture);
}

void ProductsSectionView::DisplayProducts(OrderType orderType) {
    if (_badgeController) _badgeController->TryRemoveBadge(orderType == OrderType::Product ? BadgeId::ProductTab : BadgeId::FurnitureTab);
    // Rows are hidden, not destroyed: a later list reuses them, and one shorter than the last
    // leaves no stale rows showing.
    for (auto& row : _productParents)
        if (row) row->gameObject()->SetActive(false);
    if (!_shopData) return;

    int count = 0;
    ProductParent* lastRow = nullptr;
    for (const ProductInfo& product : _shopData->productsByLicense) {
        if (product.orderType != orderType) continue;
        if (!_shopLicenceController || !_shopLicenceController->IsLicencePurchased(product.licence)) continue;
        // Matches fill the cards from left to right: the fifth has count 4, so row 2, card 0.
        // Skipped products leave no gap, as count moves on just for shown ones.
        ProductParent* row = GetOrCreateProductParent(count / 2);
        if (!row) break;
        std::shared_ptr<engine::Sprite> image, icon;
        if (_productAssetProvider) {
            image = _productAssetProvider->GetProductAsset(product.id);
            icon = _productAssetProvider->GetShelfTypeIcon(product.shelfTypeId);
        }
        row->UpdateView(count % 2, &product, std::move(image), std::move(icon));
        row->SetRowActive();
        lastRow = row;
        ++count;
    }
    // SetRowActive showed both cards, so with an odd number, say 5, the second card of the last
    // row is hidden again.
    if (count % 2 == 1 && lastRow) lastRow->CloseProduct(1);
}

void ProductsSectionView::OnProductSelected(const ProductInfo& product, int count) {
    if (ProductInCartView* line = _productInCartViews.Find(product.id)) {
        line->AddItem(count);  // capped at 10 boxes
        return;
    }
    auto* prototype = _productInCartView.Get();
    auto* parent = _productInCartViewParent.Get();
    if (!prototype || !parent) return;
    auto* line = engine::Engine::Current().Instantiate(prototype, parent);
    if (!line) return;
    line->gameObject()->SetActive(true);
    // The line enters the cart before Initialize, because Initialize raises the update event and
    // the total must already count it.
    _productInCartViews.Add(product.id, line);
    // The line keeps the product's address, not a copy, so the product must outlive it. A start of
    // 12 boxes is cut to 10.
    line->Initialize(&product, std::min(count, ProductInCartView::MAX_COUNT));
}

void ProductsSectionView::OnCartItemUpdated(const ProductInfo& product, ProductInCartView* line) {
    if (line->Count() <= 0) {
        // The cart entry goes before the object and the total, so that no destroyed line is
        // summed. The comparison leaves a different line under the same id in place.
        if (_productInCartViews.Find(product.id) == line) _productInCartViews.Remove(product.id);
        engine::GameObject::Destroy(line->gameObject());
    }
    UpdateTotalPrice();
}

FloatingValue ProductsSectionView::GetTotalPrice() const {
    FloatingValue total(0);
    for (const auto& [id, line] : _productInCartViews) total = total + line->Price();
    return total;
}

void ProductsSectionView::UpdateTotalPrice() {
    if (auto* t = _totalPriceText.Get()) t->SetText(GetTotalPrice().GetCurrencyText() + " $");
}

void ProductsSectionView::BuyProducts() {
    if (_productInCartViews.Empty() || !_orderDeliveryController) return;
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderCart cart;
    // Copies the lines in cart order, so the order does not depend on the line objects that
    // ClearCart destroys.
    for (const auto& [id, line] : _productInCartViews) cart.push_back({id, {line->Count(), line->Price(), line->OrderType()}});
    // A refused order keeps the cart as it was and plays no sound.
    if (!_orderDeliveryController->OrderProduct(cart)) return;
    if (_audioService) _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::ORDER_PLACED, 1.0f, 1.0f, false);
    ClearCart();
}

void ProductsSectionView::ClearCart() {
    // Clearing in bulk raises no line events, so the total is refreshed once, by hand.
    for (const auto& [id, line] : _productInCartViews) engine::GameObject::Destroy(line->gameObject());
    _productInCartViews.Clear();
    UpdateTotalPrice();
}

bool ProductsSectionView::HasAnyItemInCart(OrderType orderType) const {
    return std::any_of(_productInCartViews.begin(), _productInCartViews.end(), [&](const auto& e) { return e.second->OrderType() == orderType; });
}

ProductParent* ProductsSectionView::GetOrCreateProductParent(int row) {
    if (row < static_cast<int>(_productParents.size())) return _productParents[static_cast<std::size_t>(row)].Get();
    auto* prototype = _productParentTemplate.Get();
    auto* parent = _productContentParent.Get();
    if (!prototype || !parent) return nullptr;
    auto* created = engine::Engine::Current().Instantiate(prototype, parent);
    // Appending lands on index row because rows are asked for in order: with two rows present, row
    // 2 is next. Skipping ahead would break that match.
    _productParents.emplace_back(created);
    return created;
}

ShopProductView* ProductsSectionView::GetShopProductView(int index) const {
    if (index < 0) return nullptr;
    // The inverse of the filling order: index 5 is row 2, card 1. Hidden cards are returned too.
    const auto row = static_cast<std::size_t>(index / 2);
    if (row >= _productParents.size() || !_productParents[row]) return nullptr;
    return _productParents[row]->GetProduct(index % 2);
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
