/*
 * Keeps the selling prices in the user data and mirrors them on the shelf tags. TrySpawnShelfPrice
 * makes a tag from GetCurrentPrice and records it in _shelfPriceViews; ChangePrice saves a price
 * and then pushes it to the recorded tags of that product. The list holds handles to objects that
 * can disappear by themselves, so users of an entry test it and spawning drops the dead ones.
 */
#include "store/prices/ShelfPriceController.h"

#include "monetization/fronts/AdServices.h"
#include "platform/engine/Engine.h"
#include "store/catalogue/ShopData.h"
#include "store/prices/ShelfPriceView.h"
#include "store/shelves/ShelfView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

ShelfPriceController::ShelfPriceController(std::shared_ptr<UserData> userData, std::shared_ptr<ShopData> shopData,
                                           std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger)
    : _userData(std::move(userData)), _shopData(std::move(shopData)), _interstitialAdTrigger(std::move(interstitialAdTrigger)) {
    // The price list is optional in the user data; an empty one is created so that later calls
    // find a list.
    if (!_userData->userProductPriceInfo.ProductPriceInfos) _userData->userProductPriceInfo.ProductPriceInfos.emplace();
}

FloatingValue ShelfPriceController::GetCurrentPrice(int productId) const {
    const auto* row = _shopData->GetProductInfoById(productId);
    // Serves as the fallback: at a unit cost of 3, a product without a saved price gives 3, and
    // one saved at 5 gives 5.
    FloatingValue unitCost = row ? FloatingValue(row->unitCost) : FloatingValue(0);
    return _userData->userProductPriceInfo.GetCurrentProductPriceById(productId, unitCost).ProductPrice;
}

ShelfPriceView* ShelfPriceController::GetPriceView(const ShelfView* shelf) const {
    for (const auto& [s, tag] : _shelfPriceViews)
        if (s.Get() == shelf) return tag.Get();
    return nullptr;
}

void ShelfPriceController::TrySpawnShelfPrice(ShelfView* shelf) {
    for (const auto& [s, tag] : _shelfPriceViews)
        if (s.Get() == shelf && tag) return;
    // Forget the entries of tags and shelves that are gone.
    std::erase_if(_shelfPriceViews, [&](const auto& entry) { return !entry.first || !entry.second || entry.first.Get() == shelf; });
    engine::GameObject* prototype = engine::Resources::LoadTemplate(PRICE_VIEW_PATH);
    if (!prototype) return;
    engine::GameObject* object = engine::Engine::Current().Instantiate(prototype, shelf->gameObject());
    auto* tag = object->GetComponent<ShelfPriceView>();
    if (!tag) return;
    // The tag needs its product id from the start, because ChangePrice picks the tags to update by
    // it.
    tag->UpdateView(shelf->ProductId(), GetCurrentPrice(shelf->ProductId()));
    _shelfPriceViews.emplace_back(shelf, tag);
}

void ShelfPriceController::RemoveShelfPrice(ShelfView* shelf) {
    for (auto it = _shelfPriceViews.begin(); it != _shelfPriceViews.end(); ++it) {
        if (it->first.Get() != shelf) continue;
        // The tag may be gone already; the entry is dropped either way.
        if (auto* tag = it->second.Get()) engine::GameObject::Destroy(tag->gameObject());
        // Erasing invalidates the iterator, so the loop ends here. One match is enough, since
        // spawning removes a shelf's older entry before adding a new one.
        _shelfPriceViews.erase(it);
        return;
    }
}

void ShelfPriceController::ChangePrice(int productId, FloatingValue newPrice) {
    // Saved before the tags are updated. Two shelves with this product both get the new price, and
    // tags of other products stay as they are.
    _userData->userProductPriceInfo.SetPrice(productId, newPrice);
    for (const auto& [shelf, tag] : _shelfPriceViews)
        if (auto* view = tag.Get(); view && engine::Exists(view) && view->ProductId() == productId) view->UpdateView(productId, newPrice);
    if (_interstitialAdTrigger) _interstitialAdTrigger->ShowInterstitial(nullptr);
}

ShelfPriceView* ShelfPriceController::GetAnyPriceView() const {
    for (const auto& [shelf, tag] : _shelfPriceViews)
        if (auto* view = tag.Get(); view && engine::Exists(view)) return view;
    return nullptr;
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
