/*
 * Exercises the game-facing ad and analytics services on top of the kit, wired together by a
 * dependency container. Ad calls go through InterstitialAdTrigger or AdController to the ad
 * networks and report back through a status callback. Analytics events are fired as signals, which
 * the analytics controller turns into AppMetrica or Firebase events. Build must run before
 * anything is resolved or fired, while the kit may start before or after it.
 */
#include "monetization/KitTestSupport.h"
#include "monetization/ads/PyxAdManager.h"
#include "monetization/fronts/AdServices.h"
#include "monetization/fronts/AnalyticsServices.h"

using namespace kittest;
using namespace Gameplay::AdModule;
using namespace KorvelGames::AnalyticsModule::Scripts::Runtime;
using KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using KorvelInjector::KorvelContainer;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiverInstaller;
using PyxMonetization::Scripts::Runtime::AdModule::PyxAdManager;

namespace {

struct Fronts : KitFixture {
    std::shared_ptr<KorvelContainer> container = std::make_shared<KorvelContainer>();
    std::shared_ptr<UserData> userData = std::make_shared<UserData>();

    void Build() {
        SignalTransceiverInstaller().Install(*container);
        // The fixture keeps this same instance, so a test can change ShopLevel later and the
        // resolved trigger sees the new value.
        container->BindInstance<UserData>(userData);
        AdInstaller().Install(*container);
        AnalyticsInstaller().Install(*container);
        container->Bind<InterstitialAdTrigger>();
        container->CompleteBinding();
    }
    void Fire(std::string name, std::vector<AnalyticEventParameter> p) { container->Resolve<SignalTransceiver>()->Fire(AnalyticEventSignal(std::move(name), std::move(p))); }
    // Collects only the events reported with a JSON payload, in the order they were recorded;
    // AppMetrica events sent by another operation do not appear.
    std::vector<std::pair<std::string, std::string>> AppMetricaJson() {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& e : Ops("appmetrica", "report_event_json")) out.emplace_back(e["name"], e["json"]);
        return out;
    }
};

TEST_F(Fronts, InterstitialGateByShopLevel) {
    UseConfig(Config());
    AcceptPolicyEarlier();
    StartKit();
    Build();
    auto trigger = container->Resolve<InterstitialAdTrigger>();
    std::vector<AdStatus> statuses;
    // Below the gate the callback gets Completed at once and no ad is shown, so the game carries
    // on as if one had been watched. Level 3 is the first tested level that does show an ad.
    userData->ShopLevel = 2;
    trigger->ShowInterstitial([&](AdStatus s) { statuses.push_back(s); });
    EXPECT_EQ(statuses, std::vector<AdStatus>{AdStatus::Completed});
    EXPECT_EQ(Count("applovin", "show"), 0u);
    userData->ShopLevel = 3;
    ASSERT_TRUE(PyxAdManager::HasInterstitial());
    trigger->ShowInterstitial([&](AdStatus s) { statuses.push_back(s); });
    EXPECT_EQ(Count("applovin", "show"), 1u);
    // Showing an ad does not call back immediately: the second status arrives only during the
    // following 1.5 s.
    EXPECT_EQ(statuses.size(), 1u);
    H().RunSeconds(1.5);
    EXPECT_EQ(statuses.size(), 2u);
    trigger->ShowInterstitial(nullptr);  // no delegate: fine
}

TEST_F(Fronts, RewardedWithoutNetworksFailsAndBannerGoesBottomCentre) {
    // The kit is not started yet, so there is no network to serve the ad and the failure is
    // reported inside the call.
    Build();
    auto ads = container->Resolve<AdController>();
    std::vector<AdStatus> statuses;
    ads->ShowRewardedVideo(AdPlacements::SPEED_UP, [&](AdStatus s) { statuses.push_back(s); });
    EXPECT_EQ(statuses, std::vector<AdStatus>{AdStatus::Failed});

    auto d = Config();
    d.BannerXPosition = PyxMonetization::Scripts::Runtime::AdModule::BannerXPosition::Right;
    d.BannerYPosition = PyxMonetization::Scripts::Runtime::AdModule::BannerYPosition::Top;
    UseConfig(d);
    // The request is remembered and carried out once the networks are up.
    ads->ShowBannerAd("", BannerAdInfo{});  // wanted before the kit starts
    AcceptPolicyEarlier();
    StartKit(5);
    bool shown = false;
    for (auto& b : Sim().Banners()) shown |= b.visible && b.position == "top_right";
    EXPECT_TRUE(shown);  // the configuration places it
    ads->DestroyBannerAd("");
    // Entries may stay in the list after destruction, so visibility is checked rather than the
    // list being empty.
    for (auto& b : Sim().Banners()) EXPECT_FALSE(b.visible);
}

TEST_F(Fronts, GameEventsReachAppMetricaAsPaths) {
    Build();
    StartKit(2);
    // The finish result names the event and the level becomes both key and value: level 2 gives
    // level_completed with {"2":"2"}. A started level takes its name from level_Status instead.
    Fire("level_progression", {{"level", "2"}, {"level_Status", "level_finished"}, {"finish_result", "level_completed"}});
    Fire("level_progression", {{"level", "3"}, {"level_Status", "level_started"}});
    Fire("day_completed", {{"day", "4"}});
    Fire("Shop_DetailPanel_Viewed", {{"pack_id", "7"}, {"source", "menu"}});
    H().RunFrames(1);
    EXPECT_EQ(AppMetricaJson(), (std::vector<std::pair<std::string, std::string>>{{"level_completed", R"({"2":"2"})"}, {"level_started", R"({"3":"3"})"}, {"day_completed", R"({"4":"4"})"}}));
    std::vector<std::string> firebase;
    for (auto& e : Ops("firebase", "log_event")) firebase.push_back(e["name"]);
    // An event without such a mapping goes to Firebase under its own name.
    EXPECT_EQ(firebase, std::vector<std::string>{"Shop_DetailPanel_Viewed"});
    int lines = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 for a
    // match. All four events are logged, whichever service receives them.
    for (auto& l : log.Lines()) lines += l.text.rfind("ZADEZ ANALYTIC SERVICE : ", 0) == 0;
    EXPECT_EQ(lines, 4);
}

TEST_F(Fronts, MalformedEventsAreLoggedAndSkipped) {
    Build();
    StartKit(2);
    // The first event repeats a key and the second has no level. Neither error may escape to the
    // code that fired the signal.
    EXPECT_NO_THROW(Fire("custom", {{"a", "1"}, {"a", "2"}}));
    EXPECT_NO_THROW(Fire("level_progression", {{"level_Status", "level_started"}}));
    H().RunFrames(1);
    EXPECT_TRUE(log.Contains("the event \"custom\" is skipped"));
    EXPECT_TRUE(log.Contains("the event \"level_progression\" is skipped"));
    EXPECT_TRUE(AppMetricaJson().empty());
    AnalyticEventData data("x", std::vector<AnalyticEventParameter>{{"k", "v"}});
    EXPECT_EQ(data.GetEventParameterValueByKey("k"), "v");
    EXPECT_THROW(data.GetEventParameterValueByKey("z"), std::out_of_range);

    // Disposal unsubscribes the controller.
    container->Resolve<AnalyticsController>()->Dispose();
    // Earlier lines are dropped so that the check covers only the signal fired after disposal.
    log.Clear();
    Fire("after", {});
    EXPECT_FALSE(log.Contains("ZADEZ ANALYTIC SERVICE : after"));
}

}  // namespace
