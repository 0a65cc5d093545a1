#pragma once
#include <array>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Sprite.h"
#include "store/shop/ShopProductView.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// One row of two product cards.
class ProductParent : public engine::Component {
public:
    std::array<engine::Handle<ShopProductView>, 2> _productViews;

    void UpdateView(int index, const ProductInfo* product, std::shared_ptr<engine::Sprite> productImage,
                    std::shared_ptr<engine::Sprite> shelfIcon);
    // Shows both cards and then the row.
    void SetRowActive();
    void CloseProduct(int index);
    ShopProductView* GetProduct(int index) const;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
