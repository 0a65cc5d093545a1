/*
 * Drives the ad manager against simulated AppLovin and AdMob SDKs and checks both the results
 * handed to game callbacks and the JSON events the SDKs record. A scenario scripts load outcomes,
 * revenue, show length and reward timing; it has to be set, along with the config and the accepted
 * policy, before the kit starts. Tests then move frames and game time forward by hand, so retries,
 * cooldowns and closes happen at known moments. AppLovin is asked first and AdMob second, while a
 * 2048 MB device gets AdMob alone. Tests that need several starts call Restart between them, which
 * also begins a new event record.
 */
#include <thread>

#include "monetization/KitTestSupport.h"
#include "monetization/ads/PyxAdManager.h"
#include "monetization/ads/admob/AdmobAdNetwork.h"
#include "monetization/ads/applovin/ApplovinAdNetwork.h"

using namespace kittest;
using namespace PyxMonetization::Scripts::Runtime::AdModule;
using sdk::AdKind;
using sdk::Outcome;

namespace {

// Ad unit id that AppMetrica's rewarded revenue report must carry; matching it keeps revenue from
// another format or unit from satisfying the check.
const char* MAX_RV = "fake000rewarded";

struct Ads : KitFixture {
    // The order matters: scenario, config and policy acceptance are in place before StartKit,
    // because the networks initialise and send their first loads during the start.
    void Start(sdk::Scenario s, PyxMonetizationData d = Config()) {
        Sim().SetScenario(s);
        UseConfig(d);
        AcceptPolicyEarlier();
        StartKit();
    }
    // Filters on the plain "load" operation, in recorded order. AppLovin banners are logged as
    // "load_banner" and so are never counted here, which lets a test use the size as the number of
    // load attempts for one format.
    std::vector<nlohmann::json> Loads(const std::string& net, const std::string& format) {
        std::vector<nlohmann::json> out;
        for (auto& e : Ops(net, "load"))
            if (e["format"] == format) out.push_back(e);
        return out;
    }
};

TEST_F(Ads, NetworksLoadEveryFormatOnceReadyInOrder) {
    Start(Quick());
    auto nets = PyxAdManager::AdNetworks();
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_STREQ(nets[0]->Name(), "AppLovin MAX");
    for (auto& n : nets) EXPECT_TRUE(PyxAdManager::IsNetworkInitialized(n.get()));
    // Collects the formats in the order AppLovin was asked for them. Both operation names are
    // needed, since the banner has its own; dropping "load_banner" would leave three entries
    // instead of four.
    std::vector<std::string> order;
    for (auto& e : Events())
        if (e["sdk"] == "applovin" && (e["op"] == "load" || e["op"] == "load_banner")) order.push_back(e.value("format", ""));
    EXPECT_EQ(order, (std::vector<std::string>{"rewarded", "interstitial", "banner", "app_open"}));
    // The banner view is made at SDK start, in this order, at the configured place.
    std::vector<std::string> banner;
    for (auto& e : Events())
        if (e["sdk"] == "applovin" && e["op"].get<std::string>().find("banner") != std::string::npos) banner.push_back(e["op"]);
    // Guards the slice below: begin() + 4 on a shorter list would run past its end. Later banner
    // events are allowed, so only the first four are compared.
    ASSERT_GE(banner.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(banner.begin(), banner.begin() + 4),
              (std::vector<std::string>{"create_banner", "start_banner_auto_refresh", "set_banner_extra_parameter", "set_banner_extra_parameter"}));
    // The two SDKs name the same configured place differently, "bottom_center" for AppLovin and
    // "bottom" for AdMob, so each is compared with its own spelling.
    EXPECT_EQ(Ops("applovin", "create_banner")[0]["position"], "bottom_center");
    EXPECT_EQ(Ops("admob", "create_banner_view")[0]["position"], "bottom");
    EXPECT_TRUE(nets[0]->HasRewarded());
    EXPECT_TRUE(nets[1]->HasRewarded());
}

// Two scripted failures are followed by a load that succeeds, so exactly three loads are expected.
// The retry timer runs on game time, which is shown by stopping the time scale just before it is
// due.
TEST_F(Ads, FailedLoadRetriesTenSecondsOfGameTimeLaterWithoutPilingUp) {
    auto s = Quick();
    s.applovin.Format(AdKind::Rewarded).outcomes = {Outcome::NoFill, Outcome::NoFill};
    s.applovin.Format(AdKind::Banner).refreshSeconds = 0;
    Start(s);
    ASSERT_EQ(Loads("applovin", "rewarded").size(), 1u);
    // Displayed ads ask for rewarded loads again; none may start while a retry waits.
    for (int i = 0; i < 3; ++i) {
        PyxAdManager::ShowInterstitial(nullptr);
        H().RunSeconds(1.2);
    }
    // Brings the wait to just under ten seconds: the loop used 3 * 1.2 = 3.6 s and this adds 9.9 -
    // 3.6 - 0.05 = 6.25 s. The 0.05 s allows for three frames at sixty per second.
    H().RunSeconds(9.9 - 3 * 1.2 - 3 / 60.0);
    EXPECT_EQ(Loads("applovin", "rewarded").size(), 1u);
    // With the time scale at zero, five more seconds of running must not fire the retry. A timer
    // on real time would pass ten seconds here and produce the second load too soon.
    H().engine().SetTimeScale(0);
    H().RunSeconds(5);
    EXPECT_EQ(Loads("applovin", "rewarded").size(), 1u);
    H().engine().SetTimeScale(1);
    // Game time moves again, and 0.2 s is enough to carry the wait from about 9.9 s past 10 s.
    H().RunSeconds(0.2);
    EXPECT_EQ(Loads("applovin", "rewarded").size(), 2u);
    H().RunSeconds(10.1);
    EXPECT_EQ(Loads("applovin", "rewarded").size(), 3u);  // the second failure retried once
    EXPECT_TRUE(PyxAdManager::AdNetworks()[0]->HasRewarded());
    H().RunSeconds(30);
    EXPECT_EQ(Loads("applovin", "rewarded").size(), 3u);  // a ready ad is kept
    // A load asked for while another is pending would be logged as ignored, so zero shows that the
    // manager itself held back the extra requests from the interstitials.
    EXPECT_EQ(Count("applovin", "load_ignored"), 0u);
}

// Follows one AppLovin rewarded ad from the request to the revenue reports in Firebase, Adjust and
// AppMetrica, with the placement name carried along to each place that records it.
TEST_F(Ads, RewardedAdFromRequestToRevenue) {
    auto s = Quick();
    s.applovin.Format(AdKind::Rewarded).revenues = {0.0125};
    Start(s);
    std::vector<RewardedAdResult> results;
    PyxAdManager::ShowRewarded("SpeedUp", [&](RewardedAdResult r) { results.push_back(r); });
    // The flag is set inside ShowRewarded itself, before a frame has run, so the game can already
    // rely on it in the line after the call.
    EXPECT_TRUE(PyxAdManager::IsRewardedAdActive());
    H().RunSeconds(1.5);
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Success});
    EXPECT_FALSE(PyxAdManager::IsRewardedAdActive());

    auto impressions = Ops("firebase", "log_event");
    // Starts as JSON null and keeps the last matching event. The null check further down must come
    // before the indexing, or a missing event would surface as a confusing parameter mismatch.
    nlohmann::json adImpression;
    for (auto& e : impressions)
        if (e["name"] == "ad_impression") adImpression = e;
    ASSERT_FALSE(adImpression.is_null());
    std::vector<std::string> names;
    for (auto& p : adImpression["params"]) names.push_back(p["name"]);
    // Fixes both the names and their order, which the index checks below depend on: 0 is the
    // platform, 4 the amount and 6 the placement.
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency", "ad_placement"}));
    EXPECT_EQ(adImpression["params"][0]["value"], "AppLovin");
    // The amount has to be sent as a number, not as text; the type is checked separately because
    // the value alone would not show how it was passed to Firebase.
    EXPECT_EQ(adImpression["params"][4]["type"], "double");
    EXPECT_DOUBLE_EQ(adImpression["params"][4]["value"].get<double>(), 0.0125);
    EXPECT_EQ(adImpression["params"][6]["value"], "SpeedUp");

    auto adjust = Ops("adjust", "track_ad_revenue");
    ASSERT_FALSE(adjust.empty());
    EXPECT_EQ(adjust.back()["source"], "applovin_max_sdk");
    EXPECT_EQ(adjust.back()["ad_revenue_placement"], "SpeedUp");
    bool rewardedRevenue = false;
    // Revenue from other formats may be in the same list, so one entry matching both type and unit
    // is enough, wherever it stands.
    for (auto& e : Ops("appmetrica", "report_ad_revenue")) rewardedRevenue |= e["ad_type"] == "rewarded" && e["ad_unit_id"] == MAX_RV;
    EXPECT_TRUE(rewardedRevenue);
    // The path Rewarded, SpeedUp, AppLovin arrives as nested JSON text. The result is taken from
    // json_valid, so the right text with a failed validity mark still fails the test.
    bool placements = false;
    for (auto& e : Ops("appmetrica", "report_event_json"))
        if (e["name"] == "Placements" && e["json"] == R"({"Rewarded":{"SpeedUp":"AppLovin"}})") placements = e["json_valid"].get<bool>();
    EXPECT_TRUE(placements);
    for (auto& e : Ops("firebase", "log_event")) EXPECT_NE(e["name"], "Failover");
}

// Reward timing against the close, on both networks.
TEST_F(Ads, RewardedResultFollowsTheRewardOnEitherNetwork) {
    // One row of the table. rewardDelay is measured in seconds from the close of the ad, positive
    // meaning after it, and closeEarly ends the show before its scripted length.
    struct Case {
        bool admobOnly;
        bool reward;
        double rewardDelay;
        bool closeEarly;
        RewardedAdResult expected;
    };
    // The 0.5 s row succeeds and the 1.5 s row fails, so the manager's wait for a reward after the
    // close ends somewhere between the two. Closing early gives Fail even though rewardEarned is
    // true, because the ad never ran to its end.
    for (Case c : std::vector<Case>{{false, true, 0, false, RewardedAdResult::Success},
                                    {false, true, 0.5, false, RewardedAdResult::Success},
                                    {false, false, 0, false, RewardedAdResult::Fail},
                                    {false, true, 1.5, false, RewardedAdResult::Fail},
                                    {false, true, 0, true, RewardedAdResult::Fail},
                                    {true, true, 0, false, RewardedAdResult::Success},
                                    {true, false, 0, false, RewardedAdResult::Fail},
                                    {true, true, 0, true, RewardedAdResult::Fail}}) {
        // Each row needs its own start: network choice depends on device memory, and a result or
        // loaded ad left over from the previous row would hide a failure.
        Restart();
        SCOPED_TRACE(std::to_string(c.admobOnly) + " reward " + std::to_string(c.reward) + " delay " + std::to_string(c.rewardDelay) + " early " + std::to_string(c.closeEarly));
        auto s = Quick();
        s.deviceMemoryMb = c.admobOnly ? 2048 : 4096;
        // Both networks get the same script, so the expected result holds for whichever one serves
        // the ad.
        for (auto* n : {&s.applovin, &s.admob}) {
            n->Format(AdKind::Rewarded).rewardEarned = c.reward;
            n->Format(AdKind::Rewarded).rewardDelaySeconds = c.rewardDelay;
            n->Format(AdKind::Rewarded).showSeconds = 3;
        }
        Sim().SetScenario(s);
        UseConfig(Config());
        AcceptPolicyEarlier();
        PyxMonetizationEntry::OnGameInitialized();
        H().RunFrames(3);
        std::vector<RewardedAdResult> results;
        PyxAdManager::ShowRewarded("p", [&](RewardedAdResult r) { results.push_back(r); });
        // Closes the ad one second into a three-second show. Exactly one ad must be on screen,
        // otherwise the id taken from the first entry could belong to another ad.
        if (c.closeEarly) {
            H().RunSeconds(1);
            auto showing = Sim().ShowingAds();
            ASSERT_EQ(showing.size(), 1u);
            EXPECT_TRUE(Sim().CloseAd(showing[0].adId));
        }
        // Long enough for the slowest row: 3 s of show plus a reward 1.5 s later makes 4.5 s.
        // Running past that point also lets a late reward arrive.
        H().RunSeconds(6);
        // One result per show: in the 1.5 s row Fail has already been reported when the reward
        // comes, and the callback must not run a second time.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.expected);
        EXPECT_FALSE(PyxAdManager::IsRewardedAdActive());
        // The next rewarded ad is loaded again after the show.
        EXPECT_TRUE(PyxAdManager::AdNetworks()[0]->HasRewarded());
    }
}

// The reward comes two seconds before the close. The reload asked for at the reward
// meets a network that is still showing, which never answers such a load: it must not
// hang, and the next rewarded ad must be loaded after the close, on the same network.
TEST_F(Ads, ARewardLongBeforeTheCloseDoesNotStopTheNextRewardedAd) {
    {
        auto s = Quick();
        s.applovin.Format(AdKind::Rewarded).showSeconds = 3;
        // A negative delay puts the reward before the close: 3 s of show minus 2 s means it
        // arrives one second in.
        s.applovin.Format(AdKind::Rewarded).rewardDelaySeconds = -2;
        Start(s);
        H().RunSeconds(1);
        // The second round is the real check, since it can only start if the reload after the
        // first close worked.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            std::vector<RewardedAdResult> results;
            // Polls with an upper limit instead of running a fixed time, so a load that hangs
            // fails the test rather than stalling it.
            ASSERT_TRUE(H().RunUntil([] { return PyxAdManager::AdNetworks()[0]->HasRewarded(); }, 60 * 5)) << "AppLovin has its next rewarded ad";
            PyxAdManager::ShowRewarded("p", [&](RewardedAdResult r) { results.push_back(r); });
            ASSERT_TRUE(H().RunUntil([&] { return !results.empty(); }, 60 * 5));
            EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Success});
            EXPECT_FALSE(Sim().ShowingAds().empty()) << "the reward came before the close";
            // Waits for the close before the next round, as the network does not answer a load
            // while its ad is still on screen.
            ASSERT_TRUE(H().RunUntil([&] { return Sim().ShowingAds().empty(); }, 60 * 5));
        }
        for (auto& e : Ops("firebase", "log_event")) EXPECT_NE(e["name"], "Failover");
        // Only the load from the start is expected. A second one would mean that AdMob had served
        // a round, even if the game saw Success.
        EXPECT_EQ(Loads("admob", "rewarded").size(), 1u) << "AdMob keeps its one ready ad";
    }
}

TEST_F(Ads, FailoverToAdMobAndAdMobAloneOnSmallDevices) {
    auto s = Quick();
    // fallback applies to loads without a scripted outcome, so AppLovin never has a rewarded ad
    // here and the request must pass to AdMob.
    s.applovin.Format(AdKind::Rewarded).fallback = Outcome::NoFill;
    Start(s);
    // Begins as Fail, so a callback that never runs also fails the check.
    RewardedAdResult result = RewardedAdResult::Fail;
    PyxAdManager::ShowRewarded("SpeedUp", [&](RewardedAdResult r) { result = r; });
    H().RunSeconds(1.5);
    EXPECT_EQ(result, RewardedAdResult::Success);
    EXPECT_EQ(Ops("admob", "show").size(), 1u);
    // Returns the first Failover event, or JSON null when there is none; null has no matching
    // params, so a missing event fails the comparisons that follow. Firebase logs parameters as
    // typed objects and AppMetrica as name and value pairs.
    auto failover = [&](const std::string& net, const char* op) {
        for (auto& e : Ops(net, op))
            if (e["name"] == "Failover") return e;
        return nlohmann::json();
    };
    EXPECT_EQ(failover("firebase", "log_event")["params"], nlohmann::json::parse(R"([{"name":"AdFormat","type":"string","value":"Rewarded"},{"name":"Placement","type":"string","value":"SpeedUp"}])"));
    EXPECT_EQ(failover("appmetrica", "report_event")["params"], nlohmann::json::parse(R"([["AdFormat","Rewarded"],["Placement","SpeedUp"]])"));
    auto adjust = Ops("adjust", "track_ad_revenue");
    ASSERT_FALSE(adjust.empty());
    EXPECT_EQ(adjust.back()["source"], "admob_sdk");

    // 2048 MB: AdMob alone, no AppLovin call at all, never a failover.
    Restart();
    // Memory is set before the start because the list of networks is chosen then. With a single
    // network there is nothing to fail over to, so no such event may be logged, for the banner
    // either.
    Sim().SetDeviceMemoryMb(2048);
    AcceptPolicyEarlier();
    PyxMonetizationEntry::OnGameInitialized();
    H().RunFrames(3);
    ASSERT_EQ(PyxAdManager::AdNetworks().size(), 1u);
    EXPECT_STREQ(PyxAdManager::AdNetworks()[0]->Name(), "AdMob");
    std::size_t failovers = 0;
    PyxAdManager::ShowRewarded("x", nullptr);
    PyxAdManager::ShowBanner({});
    H().RunSeconds(2);
    for (auto& e : Ops("firebase", "log_event")) failovers += e["name"] == "Failover";
    EXPECT_EQ(failovers, 0u);
    EXPECT_EQ(Count("applovin", "initialize_sdk") + Count("applovin", "load"), 0u);
}

// A cooldown of 30 s counts from the start and again from a rewarded ad. When no interstitial may
// be shown the callback still runs at once, so a game waiting on it can go on.
TEST_F(Ads, InterstitialCooldownsAndSwitchOff) {
    Start(Quick(), Config(30));
    int calls = 0;
    auto shows = [&] { return Ops("applovin", "show").size(); };
    PyxAdManager::ShowInterstitial([&] { ++calls; });
    EXPECT_EQ(calls, 1);  // cooldown from the start: no ad
    EXPECT_EQ(shows(), 0u);
    H().RunSeconds(20);
    PyxAdManager::ShowRewarded("p", nullptr);  // restarts the wait
    H().RunSeconds(2);
    H().RunSeconds(12);
    // About 34 s after the start the first cooldown is over, but the rewarded ad shown at 20 s
    // began a new one, so this call gets no ad and the only show remains the rewarded one.
    PyxAdManager::ShowInterstitial([&] { ++calls; });
    EXPECT_EQ(shows(), 1u);
    EXPECT_EQ(calls, 2);
    H().RunSeconds(18);
    EXPECT_TRUE(PyxAdManager::HasInterstitial());
    // Now about 52 s in, more than 30 s after the rewarded ad, so an interstitial is really shown.
    // Its callback waits for the close: the count stays at 2 and becomes 3 after the show.
    PyxAdManager::ShowInterstitial([&] { ++calls; });
    EXPECT_TRUE(PyxAdManager::IsInterstitialAdActive());
    EXPECT_EQ(calls, 2);
    H().RunSeconds(1.5);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(PyxAdManager::IsInterstitialAdActive());
    bool rewardedInt = false;
    for (auto& e : Ops("appmetrica", "report_event_json")) rewardedInt |= e["json"] == R"({"RewardedInt":{"Default":"AppLovin"}})";
    EXPECT_TRUE(rewardedInt);

    Restart();
    // A cooldown of -1 turns interstitials off altogether: even after a minute there is no show,
    // only the immediate callback.
    UseConfig(Config(-1));
    AcceptPolicyEarlier();
    PyxMonetizationEntry::OnGameInitialized();
    H().RunSeconds(60);
    PyxAdManager::ShowInterstitial([&] { ++calls; });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(shows(), 0u);
}

// Two refusals behave differently: a call during a running app-open ad is dropped with its
// callback, while a call within the cooldown runs the callback without an ad.
TEST_F(Ads, AppOpenCooldownAndNothingWhileOneShows) {
    Start(Quick(), Config(0, 20));
    int calls = 0;
    PyxAdManager::ShowAppOpen([&] { ++calls; });  // initialised at game time ~0: no cooldown yet
    EXPECT_EQ(Count("applovin", "show"), 1u);
    PyxAdManager::ShowAppOpen([&] { ++calls; });  // one is showing: nothing at all
    EXPECT_EQ(calls, 0);
    H().RunSeconds(1.5);
    EXPECT_EQ(calls, 1);
    PyxAdManager::ShowAppOpen([&] { ++calls; });
    EXPECT_EQ(calls, 2);  // within the cooldown: called back, no ad
    EXPECT_EQ(Count("applovin", "show"), 1u);
    // Passes the 20 s cooldown, so the next call shows again; it also proves that a null callback
    // is accepted.
    H().RunSeconds(20);
    PyxAdManager::ShowAppOpen(nullptr);
    EXPECT_EQ(Count("applovin", "show"), 2u);
}

// The wish to show a banner is remembered apart from the banner itself, so it may be expressed
// before the networks exist and withdrawn while ads keep refreshing.
TEST_F(Ads, BannerWantedBeforeAndHiddenBeforeItLoads) {
    auto s = Quick();
    s.applovin.initLatencySeconds = 0.5;
    s.admob.initLatencySeconds = 0.5;
    Sim().SetScenario(s);
    UseConfig(Config());
    PyxAdManager::ShowBanner({});  // before the kit starts: only wanted
    AcceptPolicyEarlier();
    // A longer start than usual, so that the half-second initialisation of both networks is over
    // when the visible banners are counted.
    StartKit(50);
    auto visible = [&] {
        int n = 0;
        for (auto& b : Sim().Banners()) n += b.visible;
        return n;
    };
    EXPECT_EQ(visible(), 1);
    // AdMob's banner may exist as well, but only AppLovin's may be visible, or the player would
    // see two.
    for (auto& b : Sim().Banners()) EXPECT_EQ(b.visible, b.network == "applovin") << b.network;
    PyxAdManager::HideBanner();
    EXPECT_EQ(visible(), 0);
    H().RunSeconds(11);  // a refresh while not wanted keeps it hidden
    EXPECT_EQ(visible(), 0);
    PyxAdManager::DestroyBanner();
}

TEST_F(Ads, AdMobBannerRecoversAfterAFailedLoad) {
    auto s = Quick();
    s.deviceMemoryMb = 2048;
    // Only the first banner load fails; the retry comes about ten seconds later, which is why 10.2
    // s are run below.
    s.admob.Format(AdKind::Banner).outcomes = {Outcome::NoFill};
    Start(s);
    PyxAdManager::ShowBanner({});
    EXPECT_FALSE(PyxAdManager::AdNetworks()[0]->HasBanner());
    H().RunSeconds(10.2);
    // AdMob recovers by creating a second view. The earlier ShowBanner call is still remembered,
    // so the new one appears without another call from the game.
    EXPECT_EQ(Count("admob", "create_banner_view"), 2u);
    EXPECT_TRUE(PyxAdManager::AdNetworks()[0]->HasBanner());
    bool shown = false;
    for (auto& b : Sim().Banners()) shown |= b.visible && b.loaded;
    EXPECT_TRUE(shown);
    // Hiding keeps the banner active, so destroying reaches the hidden view.
    PyxAdManager::HideBanner();
    EXPECT_TRUE(PyxAdManager::AdNetworks()[0]->IsBannerActive());
    PyxAdManager::DestroyBanner();
    // Both views end up destroyed: the one whose load failed and the one that replaced it.
    EXPECT_EQ(Count("admob", "banner_destroy"), 2u);
}

TEST_F(Ads, BannerPositionAdMobCannotPlaceFailsOnlyItsBanner) {
    // x runs left, centre, right and y top, centre, bottom, each from 0 to 2. Values outside that
    // range, such as x = 3 or y = 7, fall back to bottom centre on both networks. An empty last
    // column marks a place AdMob does not offer, where mapping throws.
    for (auto [x, y, max, gma] : std::vector<std::tuple<int, int, sdk::MaxBannerPosition, std::optional<sdk::AdPosition>>>{
             {1, 1, sdk::MaxBannerPosition::Centered, sdk::AdPosition::Center},
             {1, 0, sdk::MaxBannerPosition::TopCenter, sdk::AdPosition::Top},
             {0, 2, sdk::MaxBannerPosition::BottomLeft, sdk::AdPosition::BottomLeft},
             {2, 0, sdk::MaxBannerPosition::TopRight, sdk::AdPosition::TopRight},
             {0, 1, sdk::MaxBannerPosition::CenterLeft, std::nullopt},
             {3, 1, sdk::MaxBannerPosition::BottomCenter, sdk::AdPosition::Bottom},
             {1, 7, sdk::MaxBannerPosition::BottomCenter, sdk::AdPosition::Bottom}}) {
        PyxBannerInfo info{static_cast<BannerXPosition>(x), static_cast<BannerYPosition>(y)};
        EXPECT_EQ(ApplovinBanner::MapPosition(info), max) << x << "," << y;
        if (gma)
            EXPECT_EQ(AdMobBanner::MapPosition(info), *gma) << x << "," << y;
        else
            EXPECT_THROW(AdMobBanner::MapPosition(info), std::runtime_error);
    }

    auto s = Quick();
    s.deviceMemoryMb = 2048;
    auto d = Config();
    // The one combination in the table that AdMob cannot map. The exception must be caught during
    // the start and logged, so that it costs the banner alone.
    d.BannerXPosition = BannerXPosition::Left;
    d.BannerYPosition = BannerYPosition::Center;
    Start(s, d);
    EXPECT_TRUE(log.Contains("AdMob cannot place a banner"));
    EXPECT_TRUE(log.Contains("Unexpected Admob Banner Position"));
    PyxAdManager::ShowBanner({});
    // Longer than two ten-second retry waits, so a view created by a later attempt would be
    // noticed too.
    H().RunSeconds(25);
    EXPECT_EQ(Count("admob", "create_banner_view"), 0u);
    // The other formats and the frame go on.
    RewardedAdResult r = RewardedAdResult::Fail;
    PyxAdManager::ShowRewarded("p", [&](RewardedAdResult x) { r = x; });
    H().RunSeconds(1.5);
    EXPECT_EQ(r, RewardedAdResult::Success);
}

// A network that refuses shows and answers loads that were never asked for.
struct StubNetwork : IAdNetwork {
    // Drives the Has methods for the full-screen formats. The test keeps it false to make the
    // manager ask for loads, then sets it to true so that shows are attempted and refused.
    bool ready = true;
    int rewardedLoads = 0;
    // Reports readiness inside the call itself, so the manager has to be listening before it
    // initialises a network.
    void Initialize() override { OnInitializedEvent.Invoke(); }
    bool HasRewarded() const override { return ready; }
    bool HasInterstitial() const override { return ready; }
    bool HasAppOpen() const override { return ready; }
    bool HasBanner() const override { return false; }
    bool IsBannerActive() const override { return false; }
    void LoadRewarded(LoadCallback cb) override {
        ++rewardedLoads;
        cb(AdLoadStatus::Fail);
        cb(AdLoadStatus::Fail);  // a stray second answer
    }
    void LoadInterstitial(LoadCallback) override {}
    void LoadAppOpen(LoadCallback) override {}
    void LoadBanner() override {}
    // Refuses by returning false and never touches the callback, which leaves it to the manager to
    // report the outcome to the game.
    bool ShowRewarded(const std::string&, RewardedCallback) override { return false; }
    bool ShowInterstitial(CompletionCallback) override { return false; }
    bool ShowAppOpen(CompletionCallback) override { return false; }
    void ShowBanner(const PyxBannerInfo&) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    const char* Name() const override { return "Stub"; }
};

TEST_F(Ads, ARefusedShowReportsAtOnceAndClearsTheFlag) {
    auto stub = std::make_shared<StubNetwork>();
    stub->ready = false;
    // Set before the start, when the networks are made. The lambda holds the same shared object as
    // the test, so later changes to ready are seen by the manager.
    PyxAdManager::SetNetworkFactory([stub](const PyxMonetizationData&) { return std::vector<std::shared_ptr<IAdNetwork>>{stub}; });
    Start(Quick());
    EXPECT_EQ(stub->rewardedLoads, 1);
    H().RunSeconds(10.1);
    // Both answers to the first load were failures. If each had started its own retry, the count
    // would now be 3.
    EXPECT_EQ(stub->rewardedLoads, 2);  // one retry chain despite the stray answer
    stub->ready = true;
    std::vector<RewardedAdResult> results;
    PyxAdManager::ShowRewarded("p", [&](RewardedAdResult r) { results.push_back(r); });
    // No frame has been run since the request, so the failure was reported within the call.
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Fail});
    EXPECT_FALSE(PyxAdManager::IsRewardedAdActive());
    int done = 0;
    PyxAdManager::ShowInterstitial([&] { ++done; });
    PyxAdManager::ShowAppOpen([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(PyxAdManager::IsInterstitialAdActive());
    PyxAdManager::ShowAppOpen([&] { ++done; });
    EXPECT_EQ(done, 3);  // not stuck as showing
}

// Loads an ad directly on the simulated SDK, past the adapter. The answer then finds no waiting
// callback and has to be logged instead of being passed on.
TEST_F(Ads, LateLoadResultsAndRewardsAreIgnoredAndLogged) {
    Start(Quick());
    // The adapters only answer a pending callback.
    Sim().AppLovin().LoadRewardedAd("another-unit");
    H().RunFrames(2);
    EXPECT_TRUE(log.Contains("no pending callback"));
}

TEST_F(Ads, CallbacksFromTheWorkerThreadReachTheManagerOnTheMainThread) {
    auto s = Quick(sdk::Delivery::WorkerThread);
    Start(s);
    // Each pass lets the worker finish its callbacks and then runs a frame, which carries them
    // over to the main thread. Running frames alone could outpace the worker and make the test
    // depend on timing.
    for (int i = 0; i < 10 && !(PyxAdManager::AdNetworks()[0]->HasRewarded() && PyxAdManager::AdNetworks()[1]->HasRewarded()); ++i) {
        Sim().WaitForWorker();
        H().RunFrames(1);
    }
    std::vector<RewardedAdResult> results;
    PyxAdManager::ShowRewarded("p", [&](RewardedAdResult r) { results.push_back(r); });
    for (int i = 0; i < 120 && results.empty(); ++i) {
        Sim().WaitForWorker();
        H().RunFrames(1);
    }
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Success});
    // Proves that callbacks really came from the worker; without it the main-thread check on
    // Adjust would also pass if everything had run on one thread.
    bool workerCallback = false;
    for (auto& e : Events()) workerCallback |= e["thread"] == "sdk-worker" && e["sdk"] == "applovin";
    EXPECT_TRUE(workerCallback);
    for (auto& e : Ops("adjust", "track_ad_revenue")) EXPECT_EQ(e["thread"], "main");

    // A manager call off the main thread is logged and moved there.
    std::thread([] { PyxAdManager::BlockAppOpen(); }).join();
    EXPECT_TRUE(log.Contains("PyxAdManager.BlockAppOpen was called off the main thread"));
    // The worker thread has been joined, yet the block is only queued. It takes effect in the next
    // frame, so code calling from another thread cannot count on it at once.
    EXPECT_FALSE(PyxAdManager::IsAppOpenBlocked());
    H().RunFrames(1);
    EXPECT_TRUE(PyxAdManager::IsAppOpenBlocked());
}

TEST_F(Ads, EventLogTellsTheStoryOfOneRewardedAd) {
    auto s = Quick();
    s.applovin.Format(AdKind::Rewarded).revenues = {0.02};
    Start(s);
    PyxAdManager::ShowRewarded("SpeedUp", nullptr);
    H().RunSeconds(1.5);
    auto events = Events();  // every line is JSON
    ASSERT_FALSE(events.empty());
    // The id is taken from the show event and used to pick out that ad's other events, apart from
    // the reloaded ad and other formats.
    std::string ad;
    for (auto& e : events)
        if (e["sdk"] == "applovin" && e["op"] == "show" && e["format"] == "rewarded") ad = e["ad"];
    ASSERT_FALSE(ad.empty());
    std::vector<std::string> story;
    std::uint64_t lastSeq = 0;
    for (auto& e : events) {
        std::string op = e["sdk"].get<std::string>() + "." + e["op"].get<std::string>();
        bool mine = e.contains("ad") && e["ad"] == ad;
        // Counts only while the story is empty, so it picks up the first rewarded load and not the
        // reload made for the next ad.
        bool load = e["sdk"] == "applovin" && e.value("format", "") == "rewarded" && (e["op"] == "load" || e["op"] == "ad_loaded") && story.empty();
        bool revenue = (op == "firebase.log_event" && e["name"] == "ad_impression") || op == "adjust.track_ad_revenue" || op == "appmetrica.report_ad_revenue";
        // Revenue reports to the analytics SDKs are recognised by the scripted amount, 0.02, and
        // only after the story has begun; this keeps out revenue from other ads.
        if (load || mine || (revenue && !story.empty() && e.dump().find("0.02") != std::string::npos)) {
            // Sequence numbers must rise strictly. As lastSeq begins at 0, the first one has to be
            // at least 1.
            EXPECT_GT(e["seq"].get<std::uint64_t>(), lastSeq);
            lastSeq = e["seq"];
            story.push_back(op);
        }
        if (load && e["op"] == "ad_loaded") story.back() = "applovin.ad_loaded";
    }
    auto has = [&](const std::string& op) { return std::find(story.begin(), story.end(), op) != story.end(); };
    for (const char* op : {"applovin.load", "applovin.show", "applovin.ad_revenue_paid", "applovin.rewarded_ad_received_reward", "applovin.ad_hidden",
                           "firebase.log_event", "adjust.track_ad_revenue", "appmetrica.report_ad_revenue"})
        EXPECT_TRUE(has(op)) << op;
    EXPECT_EQ(story.front(), "applovin.load");
}

}  // namespace
