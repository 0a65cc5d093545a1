#pragma once
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Sprite.h"
#include "store/boxes/ProductView.h"
#include "store/catalogue/ShopData.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// Product pictures and item templates.
class ProductAssetProvider {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<ShopModule::Scripts::Runtime::ShopData>>;
    explicit ProductAssetProvider(std::shared_ptr<ShopModule::Scripts::Runtime::ShopData> shopData) : _shopData(std::move(shopData)) {}

    std::shared_ptr<engine::Sprite> GetProductAsset(int) const { return nullptr; }
    ProductView* SpawnProductView(int productId) {
        engine::GameObject* o = engine::Engine::Current().CreateObject("Product_" + std::to_string(productId));
        auto* view = o->AddComponent<ProductView>();
        view->SetProductInfo(_shopData->GetProductInfoById(productId));
        return view;
    }

private:
    std::shared_ptr<ShopModule::Scripts::Runtime::ShopData> _shopData;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
