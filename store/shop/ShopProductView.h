#pragma once
#include <memory>

#include "platform/engine/Delegate.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "framework/ui/UIComponentBase.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

struct ProductInfo;

// One card of the products section: a product, its picture and rack kind, and the
// number of boxes to add to the cart (1 to 10, kept when the card shows another product).
class ShopProductView : public Gameplay::UI::UIComponentBase {
public:
    static constexpr int MIN_COUNT = 1, MAX_COUNT = 10;
    static constexpr float IMAGE_SIZE = 150;

    // (product, boxes) when a card's add button is pressed; shared by all cards.
    static engine::Event<const ProductInfo&, int>& OnProductSelectedEvent();

    engine::Handle<engine::ui::Text> _productName, _productPriceText, _countText, _unitCostText, _categoryText, _countInBoxText;
    engine::Handle<engine::ui::Image> _productImage, _shelfTypeIcon;
    engine::Handle<engine::ui::Button> _button;

    void UpdateView(const ProductInfo* product, std::shared_ptr<engine::Sprite> productImage, std::shared_ptr<engine::Sprite> shelfIcon);
    void OnProductCountUpdated();
    // Wired to the card's plus and minus buttons.
    void IncreaseCount();
    void DecreaseCount();
    // Wired to the add-to-cart button.
    void AddProduct();
    engine::ui::Button* GetButtonForTutorial() const { return _button.Get(); }

    const ProductInfo* Product() const { return _productInfo; }
    int Count() const { return _count; }

private:
    const ProductInfo* _productInfo = nullptr;
    int _count = 1;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
