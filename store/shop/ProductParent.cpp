/*
 * Routes calls for a row's cards through GetProduct, which turns an index out of range or an empty
 * handle into null, so that UpdateView and CloseProduct then do nothing.
 */
#include "store/shop/ProductParent.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

void ProductParent::UpdateView(int index, const ProductInfo* product, std::shared_ptr<engine::Sprite> productImage,
                               std::shared_ptr<engine::Sprite> shelfIcon) {
    if (auto* card = GetProduct(index)) card->UpdateView(product, std::move(productImage), std::move(shelfIcon));
}

void ProductParent::SetRowActive() {
    // Also brings back a card that CloseProduct hid when this row last ended an odd list.
    for (auto& card : _productViews)
        if (card) card->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
}

void ProductParent::CloseProduct(int index) {
    if (auto* card = GetProduct(index)) card->gameObject()->SetActive(false);
}

ShopProductView* ProductParent::GetProduct(int index) const {
    if (index < 0 || index >= static_cast<int>(_productViews.size())) return nullptr;
    return _productViews[static_cast<std::size_t>(index)].Get();
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
