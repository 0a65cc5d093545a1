#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Delegate.h"
#include "store/economy/FloatingValue.h"
#include "store/shop/StoreItemCostType.h"

namespace Gameplay::RewardModule {

enum class RewardType : std::int32_t { Money = 1, Energy = 2, Product = 21, Furniture = 22, License = 31 };
enum class RewardValueType : std::int32_t { Hour = 1, Minute = 2, Second = 3, Countable = 4 };

// The name of a reward type ("Money", "Product", ...).
const char* RewardTypeName(RewardType rewardType);

using StoreItemCostType = LumaroSimulator::ShopModule::Scripts::Runtime::Model::StoreItemCostType;

class RewardDTO;

// Where a claimed reward came from and how it was paid for.
struct RewardClaimInfo {
    std::string Source;
    std::int32_t RewardMultiplier = 1;
    StoreItemCostType CostType = StoreItemCostType::Free;
    bool UpdateUI = false;  // whether the Store tab card that shows the reward refreshes itself

    RewardClaimInfo() = default;
    RewardClaimInfo(std::string source, std::int32_t rewardMultiplier, bool updateUI, StoreItemCostType costType)
        : Source(std::move(source)), RewardMultiplier(rewardMultiplier), CostType(costType), UpdateUI(updateUI) {}

    static RewardClaimInfo GetDefault(const std::string& source) { return {source, 1, false, StoreItemCostType::Free}; }
    static RewardClaimInfo GetDefault(const std::string& source, StoreItemCostType costType) { return {source, 1, false, costType}; }
    // value x multiplier, in the reward's own unit.
    std::int32_t GetMultipliedValue(const RewardDTO& rewardDto) const;
};

// One reward (money in cents, energy points, ...). Claiming raises the static claim
// event: the reward controller grants it, then the Store tab cards react.
class RewardDTO {
public:
    RewardType id = RewardType::Money;
    std::int32_t value = 0;
    RewardValueType value_type_id = RewardValueType::Countable;

    static engine::Event<const RewardDTO&, const RewardClaimInfo&>& OnRewardClaimedEvent();

    void Claim(const RewardClaimInfo& rewardClaimInfo) const;
};

inline std::int32_t RewardClaimInfo::GetMultipliedValue(const RewardDTO& rewardDto) const {
    return (LumaroSimulator::Scripts::FloatingValue(rewardDto.value) * RewardMultiplier).CentValue;
}

}  // namespace Gameplay::RewardModule
