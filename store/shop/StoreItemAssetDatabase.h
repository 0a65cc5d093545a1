#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/Sprite.h"
#include "store/rewards/RewardDTO.h"
#include "store/shop/StoreItemCostType.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime::Model {

// One item of the Store tab: what it is called, what it pays and how it is paid for.
struct StoreItemInfo {
    std::string ProductKey;
    StoreItemCostType CostType{};
    std::string Name;
    std::string Description;
    std::string BannerText;
    std::shared_ptr<engine::Sprite> Sprite;
    // Absent for an empty entry.
    std::shared_ptr<Gameplay::RewardModule::RewardDTO> Reward;
};

// The Store tab's items, loaded from the resource "StoreItemAssetDatabase".
class StoreItemAssetDatabase {
public:
    static constexpr const char* RESOURCE_PATH = "StoreItemAssetDatabase";

    std::vector<StoreItemInfo> Infos;

    // The first entry whose key equals `key` exactly; an empty entry when none does.
    StoreItemInfo Get(const std::string& key) const {
        for (const auto& info : Infos)
            if (info.ProductKey == key) return info;
        return {};
    }
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime::Model
