/*
 * Finds pictures and makes live items for a product id by turning the id into an atlas sprite name
 * or a template path. The atlas is loaded once in the constructor, while templates are looked up
 * on each call. A spawned item is given its catalogue row and the audio service before it is
 * returned.
 */
#include "store/boxes/ProductAssetProvider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "store/boxes/ProductView.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

ProductAssetProvider::ProductAssetProvider(std::shared_ptr<ShopData> shopData, std::shared_ptr<IAudioService> audioService)
    : _shopData(std::move(shopData)), _audioService(std::move(audioService)),
      _spriteAtlas(engine::Resources::Load<engine::SpriteAtlas>(ATLAS_PATH)) {}

std::shared_ptr<engine::Sprite> ProductAssetProvider::GetProductAsset(std::int32_t productId) const {
    return _spriteAtlas ? _spriteAtlas->GetSprite("Product_" + std::to_string(productId)) : nullptr;
}

std::shared_ptr<engine::Sprite> ProductAssetProvider::GetShelfTypeIcon(LumaroSimulator::ShopModule::Scripts::Runtime::ShelfType type) const {
    return _spriteAtlas ? _spriteAtlas->GetSprite("ShelfIcon_" + std::to_string(static_cast<std::int32_t>(type))) : nullptr;
}

ProductView* ProductAssetProvider::SpawnProductView(std::int32_t productId) const {
    const std::string path = ProductTemplatePath(productId);
    engine::GameObject* prototype = engine::Resources::LoadTemplate(path);
    if (!prototype) {
        engine::Log::Warning("No product template " + path);
        return nullptr;
    }
    auto* view = engine::Engine::Current().Instantiate(prototype->GetComponent<ProductView>());
    if (!view) return nullptr;
    // Without shop data the item still spawns, but its row is null, so users of GetProductInfo
    // must allow for that.
    view->Initialize(_shopData ? _shopData->GetProductInfoById(productId) : nullptr, _audioService);
    return view;
}

engine::BoxCollider* ProductAssetProvider::GetProductTemplateCollider(std::int32_t productId) const {
    engine::GameObject* prototype = engine::Resources::LoadTemplate(ProductTemplatePath(productId));
    if (!prototype) return nullptr;
    // The collider wired into the view wins over a box collider found on the object. Either one
    // belongs to the shared template, so changing it would affect later copies.
    if (auto* view = prototype->GetComponent<ProductView>(); view && view->Collider()) return view->Collider();
    return prototype->GetComponent<engine::BoxCollider>();
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
