/*
 * Draws the money and energy icons in code, packs them into one atlas and registers a factory that
 * returns the finished list.
 */
#include "store/rewards/RewardAssetDataList.h"

#include "platform/engine/Resources.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"

namespace Gameplay::RewardModule {

void RewardAssetDataList::Register() {
    // The factory captures nothing from this call, so it can run after Register has returned.
    engine::Resources::RegisterAsset<RewardAssetDataList>(RESOURCE, [] {
        constexpr engine::Color GOLD{0.99f, 0.78f, 0.25f, 1}, MONEY{0.35f, 0.82f, 0.38f, 1};
        engine::SpriteAtlasBuilder b;
        b.AddIcon("Money", 64, 64, [&](engine::PixelCanvas& c) {
            c.FillCircle(32, 32, 30, MONEY);
            c.DrawText(26, 22, "$", 4, engine::Color::white());
        });
        b.AddIcon("Energy", 64, 64, [&](engine::PixelCanvas& c) {
            c.FillTriangle({38, 62}, {12, 26}, {34, 30}, GOLD);
            c.FillTriangle({26, 2}, {52, 38}, {30, 34}, GOLD);
        });
        auto atlas = b.Build("RewardAssets");
        auto list = std::make_shared<RewardAssetDataList>();
        // The names must match those given to AddIcon. Other reward types get no map entry, so a
        // reader must allow for a missing key.
        list->rewards[RewardType::Money].graphic = atlas->GetSprite("Money");
        list->rewards[RewardType::Energy].graphic = atlas->GetSprite("Energy");
        return list;
    });
}

}  // namespace Gameplay::RewardModule
