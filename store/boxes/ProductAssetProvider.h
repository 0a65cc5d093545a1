#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/audio/IAudioService.h"
#include "framework/injection/KorvelContainer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Sprite.h"
#include "store/catalogue/ShopData.h"
#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

class ProductView;

// Product pictures and product items: the atlas "SpriteAtlases/Products_SpriteAtlas"
// and the templates "Products/Product_{id}".
class ProductAssetProvider {
public:
    using ShopData = LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
    using IAudioService = Gameplay::AudioModule::IAudioService;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<ShopData>, std::shared_ptr<IAudioService>>;

    static constexpr const char* ATLAS_PATH = "SpriteAtlases/Products_SpriteAtlas";
    static std::string ProductTemplatePath(std::int32_t productId) { return "Products/Product_" + std::to_string(productId); }

    ProductAssetProvider(std::shared_ptr<ShopData> shopData, std::shared_ptr<IAudioService> audioService);

    // "Product_{id}"; null when the atlas has no such sprite.
    std::shared_ptr<engine::Sprite> GetProductAsset(std::int32_t productId) const;
    // "ShelfIcon_{n}" with the rack kind's number.
    std::shared_ptr<engine::Sprite> GetShelfTypeIcon(LumaroSimulator::ShopModule::Scripts::Runtime::ShelfType type) const;
    // A live item of that product with its catalogue row set; null (with a warning)
    // when there is no template for the id.
    ProductView* SpawnProductView(std::int32_t productId) const;
    // The box collider of the template itself (not of a copy); null without a template.
    engine::BoxCollider* GetProductTemplateCollider(std::int32_t productId) const;

private:
    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<IAudioService> _audioService;
    std::shared_ptr<engine::SpriteAtlas> _spriteAtlas;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
