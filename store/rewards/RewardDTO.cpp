/*
 * Holds the one claim event that all rewards share, and the type names used in messages. Claim
 * grants nothing itself; it passes the reward and the claim details to the subscribers.
 */
#include "store/rewards/RewardDTO.h"

#include "platform/engine/Engine.h"

namespace Gameplay::RewardModule {

namespace {
engine::Event<const RewardDTO&, const RewardClaimInfo&> g_onRewardClaimed;
// A claim of a previous engine run must not reach this run's controller.
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] { g_onRewardClaimed.Clear(); });
    return true;
}();
}  // namespace

const char* RewardTypeName(RewardType rewardType) {
    switch (rewardType) {
        case RewardType::Money: return "Money";
        case RewardType::Energy: return "Energy";
        case RewardType::Product: return "Product";
        case RewardType::Furniture: return "Furniture";
        case RewardType::License: return "License";
    }
    // Reached for a number outside the enum, so the result is never null.
    return "Unknown";
}

engine::Event<const RewardDTO&, const RewardClaimInfo&>& RewardDTO::OnRewardClaimedEvent() { return g_onRewardClaimed; }

// Nothing here remembers a claim, so calling it twice raises the event twice.
void RewardDTO::Claim(const RewardClaimInfo& rewardClaimInfo) const { g_onRewardClaimed.Invoke(*this, rewardClaimInfo); }

}  // namespace Gameplay::RewardModule
