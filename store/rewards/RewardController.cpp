/*
 * Grants claimed rewards and binds the module into the container. RewardDTO::Claim raises a static
 * event; the controller listens from construction to Dispose and lets the first strategy that
 * accepts the type pay out. The installer binds the strategies that the controller's constructor
 * takes as an array.
 */
#include "store/rewards/RewardController.h"

#include <string>

#include "framework/util/TypeHelper.h"
#include "platform/engine/Log.h"
#include "store/rewards/ClaimStrategies.h"
#include "store/rewards/RewardAssetDataList.h"

namespace Gameplay::RewardModule {

RewardController::RewardController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalBus,
                                   KorvelInjector::Array<IRewardClaimStrategy> rewardClaimStrategies)
    : _rewardClaimStrategies(std::move(rewardClaimStrategies)), _userData(std::move(userData)), _signalBus(std::move(signalBus)) {
    // The event is static and outlives this object, so Dispose has to unsubscribe; otherwise a
    // later claim would call into a destroyed controller.
    RewardDTO::OnRewardClaimedEvent().Subscribe(this, &RewardController::OnRewardClaimed);
    _subscribed = true;
}

RewardController::~RewardController() { Dispose(); }

void RewardController::Dispose() {
    if (!_subscribed) return;
    RewardDTO::OnRewardClaimedEvent().Unsubscribe(this, &RewardController::OnRewardClaimed);
    _subscribed = false;
}

void RewardController::OnRewardClaimed(const RewardDTO& rewardDto, const RewardClaimInfo& rewardClaimInfo) {
    for (const auto& strategy : _rewardClaimStrategies) {
        if (!strategy->CanClaim(rewardDto.id)) continue;
        strategy->Claim(rewardDto, rewardClaimInfo);
        // Stopping at the first match means a reward is granted once even if several strategies
        // accept its type.
        return;
    }
    engine::Log::Error(std::string("There is no ") + RewardTypeName(rewardDto.id) +
                       " claim strategy. Create a new script derived from IRewardClaimStrategy interface for claim reward into reward module");
}

void RewardModuleInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using Gameplay::Utility::TypeHelper;
    using KorvelInjector::LazyType;
    using KorvelInjector::ScopeType;
    RewardAssetDataList::Register();
    // The game's strategies, in this order; the lookup below also finds any registered elsewhere.
    TypeHelper::Register<IRewardClaimStrategy, Strategy::MoneyClaimStrategy>();
    TypeHelper::Register<IRewardClaimStrategy, Strategy::EnergyClaimStrategy>();
    // A strategy registered elsewhere must be registered before this loop runs, or the loop does
    // not bind it.
    for (KorvelInjector::Type type : TypeHelper::GetDerivedTypesOfInterface<IRewardClaimStrategy>())
        container.BindInterfacesAndSelf(type, ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<RewardController>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace Gameplay::RewardModule
