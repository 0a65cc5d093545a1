/*
 * Turns a claimed reward into a change of the wallet, with one strategy for money and one for
 * energy. The reward controller calls CanClaim first and Claim only on a match, so Claim does not
 * test the type again.
 */
#pragma once
#include <memory>

#include "store/economy/CurrencyController.h"
#include "store/rewards/RewardController.h"

namespace Gameplay::RewardModule::Strategy {

// Money rewards: value × multiplier cents into the wallet.
class MoneyClaimStrategy : public IRewardClaimStrategy {
public:
    using CurrencyController = LumaroSimulator::CurrencyModule::CurrencyController;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<CurrencyController>>::Answers<IRewardClaimStrategy>;
    explicit MoneyClaimStrategy(std::shared_ptr<CurrencyController> currencyController) : _currencyController(std::move(currencyController)) {}

    // Each strategy here accepts exactly one type, so these two never compete for a reward.
    bool CanClaim(RewardType rewardType) override { return rewardType == RewardType::Money; }
    void Claim(const RewardDTO& rewardDto, const RewardClaimInfo& rewardClaimInfo) override {
        // A value of 250 with multiplier 2 adds 500 cents.
        _currencyController->AddMoney(LumaroSimulator::Scripts::FloatingValue(rewardDto.value) * rewardClaimInfo.RewardMultiplier);
    }

private:
    // Must be non-null, since Claim uses it unchecked.
    std::shared_ptr<CurrencyController> _currencyController;
};

// Energy rewards: multiplier × value energy.
class EnergyClaimStrategy : public IRewardClaimStrategy {
public:
    using CurrencyController = LumaroSimulator::CurrencyModule::CurrencyController;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<CurrencyController>>::Answers<IRewardClaimStrategy>;
    explicit EnergyClaimStrategy(std::shared_ptr<CurrencyController> currencyController) : _currencyController(std::move(currencyController)) {}

    bool CanClaim(RewardType rewardType) override { return rewardType == RewardType::Energy; }
    void Claim(const RewardDTO& rewardDto, const RewardClaimInfo& rewardClaimInfo) override {
        // FloatingValue only carries the whole-number product here: multiplier 3 and value 5 give
        // a CentValue of 15, which is passed on as 15 energy points, not as money.
        _currencyController->AddEnergy((LumaroSimulator::Scripts::FloatingValue(rewardClaimInfo.RewardMultiplier) * rewardDto.value).CentValue);
    }

private:
    std::shared_ptr<CurrencyController> _currencyController;
};

}  // namespace Gameplay::RewardModule::Strategy
