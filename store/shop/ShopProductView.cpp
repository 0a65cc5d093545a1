/*
 * Fills a product card and keeps its shown price in step with the chosen number of boxes.
 * UpdateView stores the product, writes its fields and ends in OnProductCountUpdated, which the
 * plus and minus handlers also call, so the price is computed in one place. AddProduct sends the
 * product and the count through one event shared by the cards. The product is held as a bare
 * pointer, so it must outlive its time on the card.
 */
#include "store/shop/ShopProductView.h"

#include <algorithm>
#include <string>

#include "framework/util/ImageHelper.h"
#include "platform/engine/Engine.h"
#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

using LumaroSimulator::Scripts::FloatingValue;

namespace {
engine::Event<const ProductInfo&, int> g_productSelected;
// Running this initializer registers the clearing of the shared event, so its subscribers do not
// survive a static reset.
const bool g_reset = [] {
    engine::Engine::RegisterStaticReset([] { g_productSelected.Clear(); });
    return true;
}();

const char* ShelfTypeName(ShelfType type) {
    switch (type) {
        case ShelfType::Hygiene: return "Hygiene";
        case ShelfType::MakeUp: return "MakeUp";
        case ShelfType::Tools: return "Tools";
    }
    return "";
}
}  // namespace

engine::Event<const ProductInfo&, int>& ShopProductView::OnProductSelectedEvent() { return g_productSelected; }

void ShopProductView::UpdateView(const ProductInfo* product, std::shared_ptr<engine::Sprite> productImage, std::shared_ptr<engine::Sprite> shelfIcon) {
    // `product` must not be null: the text handles that resolve read through it unchecked.
    _productInfo = product;
    if (auto* t = _productName.Get()) t->SetText(product->name);
    if (auto* t = _unitCostText.Get()) t->SetText(FloatingValue(product->unitCost).GetCurrencyText() + " $");
    if (auto* t = _countInBoxText.Get()) t->SetText(std::to_string(product->countInBox));
    if (auto* t = _categoryText.Get()) t->SetText(ShelfTypeName(product->shelfTypeId));
    if (auto* icon = _shelfTypeIcon.Get()) icon->SetSprite(std::move(shelfIcon));
    if (auto* image = _productImage.Get()) {
        image->SetSprite(std::move(productImage));
        if (image->sprite()) LumaroSimulator::Scripts::Runtime::Utility::ImageHelper::FixToBiggestSize(image, IMAGE_SIZE);
    }
    OnProductCountUpdated();
}

void ShopProductView::OnProductCountUpdated() {
    if (_productInfo) {
        // Starting from a 64-bit count widens the whole multiplication: 3 boxes of 12 at a unit
        // cost of 250 give 9000 before Saturate.
        const FloatingValue price = FloatingValue::Saturate(static_cast<std::int64_t>(_count) * _productInfo->countInBox * _productInfo->unitCost);
        if (auto* t = _productPriceText.Get()) t->SetText(price.GetCurrencyText() + " $");
    }
    if (auto* t = _countText.Get()) t->SetText(std::to_string(_count));
}

void ShopProductView::IncreaseCount() {
    // At 10 another press gives min(11, 10) = 10, so the count stays put.
    _count = std::min(_count + 1, MAX_COUNT);
    OnProductCountUpdated();
}

void ShopProductView::DecreaseCount() {
    _count = std::max(_count - 1, MIN_COUNT);
    OnProductCountUpdated();
}

void ShopProductView::AddProduct() {
    if (_productInfo) OnProductSelectedEvent().Invoke(*_productInfo, _count);
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
