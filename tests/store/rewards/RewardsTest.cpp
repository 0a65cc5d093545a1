/*
 * Checks how claimed rewards reach the wallet and when banner ads are shown. The reward tests
 * share a fixture that binds user data, a signal bus and the currency controller in a container,
 * installs the reward module on top and gathers the currency signals that follow. A claim is made
 * on a bare reward value and names no controller; the live reward controllers pick it up and look
 * for a strategy that accepts its kind. The banner test stands apart, with its own bus, user data
 * and counting ad service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "store/economy/CurrencyController.h"
#include "store/rewards/BannerAdTrigger.h"
#include "store/rewards/ClaimStrategies.h"
#include "store/rewards/RewardAssetDataList.h"
#include "platform/engine/Resources.h"
#include "store/rewards/RewardController.h"

using namespace Gameplay::RewardModule;
using Gameplay::AdModule::AdController;
using Gameplay::AdModule::BannerAdInfo;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::CurrencyModule::CurrencyController;
using LumaroSimulator::CurrencyModule::CurrencyUpdatedSignal;
using LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpSignal;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;
using Meta::Scripts::BannerAdModule::BannerAdTrigger;

namespace {

// Holds a wallet of 4000 money and 100 energy, the base for the sums in the tests. Money counts in
// hundredths, so 4000 is 40.00.
struct Rewards : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<KorvelInjector::KorvelContainer> project = std::make_shared<KorvelInjector::KorvelContainer>();
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::vector<CurrencyUpdatedSignal> updates;

    void SetUp() override {
        user->wallet.Money = 4000;
        user->wallet.Energy = 100;
        project->BindInstance<UserData>(user);
        project->BindInterfacesAndSelf<SignalTransceiver>();
        project->BindInterfacesAndSelf<CurrencyController>();
        // The installer comes after the user data, bus and currency bindings and before
        // CompleteBinding; objects are resolved only once binding is complete.
        RewardModuleInstaller().Install(*project);
        project->CompleteBinding();
        // Keeps each currency signal in order of arrival, so a test can tell that nothing was
        // paid, or how often, and not just read the final balance.
        project->Resolve<SignalTransceiver>()->Subscribe<CurrencyUpdatedSignal>([this](CurrencyUpdatedSignal s) { updates.push_back(s); });
    }
    // Takes no controller because the claim finds the live ones by itself. A test that wants a
    // claim to go unheard must therefore dispose of them first.
    static void Claim(RewardType type, int value, int multiplier) {
        RewardDTO reward;
        reward.id = type;
        reward.value = value;
        reward.Claim(RewardClaimInfo("Store", multiplier, false, StoreItemCostType::Ad));
    }
};

// Gives a fixed answer and counts the calls, which shows how far down its list a controller went
// before it settled on a strategy.
class CountingStrategy : public IRewardClaimStrategy {
public:
    explicit CountingStrategy(bool answer) : _answer(answer) {}
    bool CanClaim(RewardType) override {
        ++asked;
        return _answer;
    }
    void Claim(const RewardDTO&, const RewardClaimInfo&) override { ++claimed; }
    int asked = 0, claimed = 0;

private:
    bool _answer;
};

// Counts banners shown and hidden. The video and interstitial calls do nothing and never run their
// delegates, so this service cannot be used to wait for an ad's result.
class RecordingAds : public Gameplay::AdModule::IAdService {
public:
    void ShowRewardedVideo(const std::string&, Gameplay::AdModule::RewardedVideoDelegate) override {}
    void ShowInterstitialAd(Gameplay::AdModule::InterstitialAdDelegate) override {}
    void ShowBannerAd(const std::string&, const BannerAdInfo&) override { ++bannersShown; }
    void DestroyBannerAd(const std::string&) override {}
    void HideBannerAd(const std::string&) override { ++bannersHidden; }
    int bannersShown = 0, bannersHidden = 0;
};

}  // namespace

TEST_F(Rewards, MoneyAndEnergyRewardsPayValueTimesMultiplier) {
    Claim(RewardType::Money, 500, 2);
    EXPECT_EQ(user->wallet.Money, 5000);  // 10.00 more
    Claim(RewardType::Energy, 5, 3);
    EXPECT_EQ(user->wallet.Energy, 115);
    ASSERT_EQ(updates.size(), 2u);
    // The signals carry the multiplied change, 500 x 2 and 5 x 3, and not the new balance.
    EXPECT_EQ(updates[0].ChangeAmount, 1000);
    EXPECT_EQ(updates[1].ChangeAmount, 15);
    // The pictures of the two kinds the game grants.
    auto assets = engine::Resources::Load<RewardAssetDataList>(RewardAssetDataList::RESOURCE);
    ASSERT_NE(assets, nullptr);
    EXPECT_NE(assets->rewards.at(RewardType::Money).graphic, nullptr);
    EXPECT_NE(assets->rewards.at(RewardType::Energy).graphic, nullptr);
    EXPECT_EQ(RewardClaimInfo("Store", 3, false, StoreItemCostType::Ad).GetMultipliedValue(RewardDTO{RewardType::Money, 250, RewardValueType::Countable}), 750);
    EXPECT_EQ(RewardClaimInfo::GetDefault("Store").CostType, StoreItemCostType::Free);
}

TEST_F(Rewards, AKindWithoutAStrategyIsLoggedAndNothingIsGranted) {
    for (RewardType type : {RewardType::Product, RewardType::Furniture, RewardType::License}) {
        SCOPED_TRACE(RewardTypeName(type));
        // Made inside the loop so that the count of one error holds for each kind; a capture
        // around the loop would reach three.
        engine::LogCapture log;
        Claim(type, 500, 1);
        EXPECT_TRUE(log.Contains(std::string("There is no ") + RewardTypeName(type) +
                                 " claim strategy. Create a new script derived from IRewardClaimStrategy interface for claim reward into reward module"));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }
    EXPECT_TRUE(updates.empty());
}

TEST_F(Rewards, TheFirstStrategyThatCanClaimWinsAndADisposedControllerHearsNothing) {
    auto no = std::make_shared<CountingStrategy>(false), first = std::make_shared<CountingStrategy>(true),
         second = std::make_shared<CountingStrategy>(true);
    // List order decides: the first strategy refuses, the next accepts and claims, and the last
    // must not even be asked.
    RewardController controller(user, project->Resolve<SignalTransceiver>(), {no, first, second});
    Claim(RewardType::Product, 1, 1);
    EXPECT_EQ(no->asked, 1);
    EXPECT_EQ(first->claimed, 1);
    EXPECT_EQ(second->asked, 0);

    controller.Dispose();
    // The container's own controller has to go as well. It pays money, so left alive it could
    // raise the wallet from 4000 to 4500 and hide what the disposed one did.
    project->Resolve<RewardController>()->Dispose();
    Claim(RewardType::Money, 500, 1);
    EXPECT_EQ(first->asked, 1);
    EXPECT_EQ(user->wallet.Money, 4000);
}

TEST(BannerTrigger, ShowsFromShopLevelThreeAtTheSplashEndAndEveryLevelUp) {
    engine::Headless h;
    auto user = std::make_shared<UserData>();
    auto bus = std::make_shared<SignalTransceiver>();
    auto ads = std::make_shared<RecordingAds>();
    auto trigger = std::make_shared<BannerAdTrigger>(std::make_shared<AdController>(KorvelInjector::Array<Gameplay::AdModule::IAdService>{ads}), bus, user);

    // Level 2 is just below the limit. The level is written to the user data before each signal,
    // as the trigger looks it up there when the signal arrives.
    user->ShopLevel = 2;
    bus->Fire(SplashFinishedSignal{});
    EXPECT_EQ(ads->bannersShown, 0);
    user->ShopLevel = 3;
    bus->Fire(LevelUpSignal{});
    EXPECT_EQ(ads->bannersShown, 1);
    user->ShopLevel = 4;
    bus->Fire(LevelUpSignal{});
    bus->Fire(SplashFinishedSignal{});
    // One banner at level 3 and one for each of the two signals at level 4: a repeated signal
    // shows the banner again.
    EXPECT_EQ(ads->bannersShown, 3);
    EXPECT_EQ(ads->bannersHidden, 0);

    trigger->Dispose();
    bus->Fire(LevelUpSignal{});
    EXPECT_EQ(ads->bannersShown, 3);
}
