#pragma once
#include <map>
#include <memory>

#include "platform/engine/ui/Sprite.h"
#include "store/rewards/RewardDTO.h"

namespace Gameplay::RewardModule {

struct RewardAssetInfo {
    std::shared_ptr<engine::Sprite> graphic;
};

// The picture of each reward kind ("Rewards/Model/RewardAssets"), preloaded by the
// asset library.
struct RewardAssetDataList {
    static constexpr const char* RESOURCE = "Rewards/Model/RewardAssets";
    std::map<RewardType, RewardAssetInfo> rewards;

    // Registers the list with a coin for money and a bolt for energy.
    static void Register();
};

}  // namespace Gameplay::RewardModule
