/*
 * Keeps one cart line's product and box count, and sends changes along a single path: Initialize
 * and AddItem store the new count, then OnProductItemCountChanged rewrites the texts and raises
 * the shared event. A listener may destroy the line once its count is 0 or less.
 */
#include "store/shop/ProductInCartView.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

using LumaroSimulator::Scripts::FloatingValue;

namespace {
engine::Event<const ProductInfo&, ProductInCartView*> g_itemUpdated;
const bool g_reset = [] {
    // The event is static and would otherwise carry its subscribers over a static reset.
    engine::Engine::RegisterStaticReset([] { g_itemUpdated.Clear(); });
    return true;
}();
}  // namespace

engine::Event<const ProductInfo&, ProductInCartView*>& ProductInCartView::OnItemUpdatedEvent() { return g_itemUpdated; }

void ProductInCartView::Initialize(const ProductInfo* product, int count) {
    _productInfo = product;
    _count = count;
    if (auto* t = _productName.Get()) t->SetText(product->name);
    OnProductItemCountChanged();
}

void ProductInCartView::OnProductItemCountChanged() {
    if (auto* t = _priceText.Get()) t->SetText("$" + Price().GetCurrencyText());
    if (auto* t = _countText.Get()) t->SetText(std::to_string(_count));
    if (_productInfo) OnItemUpdatedEvent().Invoke(*_productInfo, this);
}

void ProductInCartView::AddItem(int count) {
    // Clamped at the top alone: 8 + 5 gives 10, while 1 - 1 gives 0 and leaves the removal to the
    // event's listener.
    _count = std::min(_count + count, MAX_COUNT);
    OnProductItemCountChanged();
}

FloatingValue ProductInCartView::Price() const {
    if (!_productInfo) return FloatingValue(0);
    // Widened to 64 bits before multiplying and saturated after: 12 a box at 150 each, 3 boxes,
    // makes 5400.
    return FloatingValue::Saturate(static_cast<std::int64_t>(_productInfo->countInBox) * _productInfo->unitCost * _count);
}

LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType ProductInCartView::OrderType() const {
    return _productInfo ? _productInfo->orderType : LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType::Product;
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
