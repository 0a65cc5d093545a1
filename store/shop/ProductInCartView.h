#pragma once
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {
enum class OrderType : std::int32_t;
}

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

struct ProductInfo;

// One line of the shop's cart: a product and a number of boxes (at most 10).
class ProductInCartView : public engine::Component {
public:
    static constexpr int MAX_COUNT = 10;

    // (product, line) after every change of a line; shared by all lines.
    static engine::Event<const ProductInfo&, ProductInCartView*>& OnItemUpdatedEvent();

    engine::Handle<engine::ui::Text> _productName, _priceText, _countText;

    void Initialize(const ProductInfo* product, int count);
    void OnProductItemCountChanged();
    // Adds (or with a negative count takes away) boxes; never above 10. A line brought
    // to 0 or below is removed from the cart by the section.
    void AddItem(int count);
    // Wired to the line's plus and minus buttons.
    void IncreaseItem() { AddItem(1); }
    void DecreaseItem() { AddItem(-1); }

    // countInBox x unitCost x boxes.
    LumaroSimulator::Scripts::FloatingValue Price() const;
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType OrderType() const;
    int Count() const { return _count; }
    const ProductInfo* Product() const { return _productInfo; }

private:
    const ProductInfo* _productInfo = nullptr;
    int _count = 0;
};

// The cart: product id to its line, in the order the lines were added (orders are
// placed line by line in this order).
class ProductCart {
public:
    using Entry = std::pair<int, ProductInCartView*>;

    ProductInCartView* Find(int productId) const {
        for (const auto& e : _lines)
            if (e.first == productId) return e.second;
        return nullptr;
    }
    bool Contains(int productId) const { return Find(productId) != nullptr; }
    void Add(int productId, ProductInCartView* line) { _lines.emplace_back(productId, line); }
    bool Remove(int productId) {
        for (auto it = _lines.begin(); it != _lines.end(); ++it) {
            if (it->first == productId) {
                _lines.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { _lines.clear(); }
    int Count() const { return static_cast<int>(_lines.size()); }
    bool Empty() const { return _lines.empty(); }
    auto begin() const { return _lines.begin(); }
    auto end() const { return _lines.end(); }

private:
    std::vector<Entry> _lines;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
