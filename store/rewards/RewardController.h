#pragma once
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/economy/CurrencyController.h"
#include "store/rewards/RewardDTO.h"

namespace Gameplay::RewardModule {

// Grants one kind of reward.
class IRewardClaimStrategy {
public:
    virtual ~IRewardClaimStrategy() = default;
    virtual bool CanClaim(RewardType rewardType) = 0;
    virtual void Claim(const RewardDTO& rewardDto, const RewardClaimInfo& rewardClaimInfo) = 0;
};

// Hands every claimed reward to the first strategy that can grant it; a reward no
// strategy grants is logged and dropped.
class RewardController : public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<SignalTransceiver>,
                                        KorvelInjector::Array<IRewardClaimStrategy>>::Answers<KorvelInjector::IDisposable>;

    RewardController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalBus,
                     KorvelInjector::Array<IRewardClaimStrategy> rewardClaimStrategies);
    ~RewardController() override;

    void Dispose() override;

private:
    void OnRewardClaimed(const RewardDTO& rewardDto, const RewardClaimInfo& rewardClaimInfo);

    KorvelInjector::Array<IRewardClaimStrategy> _rewardClaimStrategies;
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<SignalTransceiver> _signalBus;
    bool _subscribed = false;
};

// Binds every reward strategy, then the controller (project container).
struct RewardModuleInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace Gameplay::RewardModule
